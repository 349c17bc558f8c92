#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"

namespace platform {

// The push-messaging client: a registration token and messages, announced through two events.
// The desktop has no push service, so nothing arrives in a window; headless, messages are
// posted by tests and by --push-message and wait for a subscriber.
class PushMessaging {
public:
    static inline Event<std::string_view> TokenReceived;    // the registration token
    static inline Event<std::string_view> MessageReceived;  // the sender of a message

    // A subscriber has added its handlers: it gets the token and any message that waited.
    static void Connect();
    // Delivers a message from `sender` now when a subscriber is connected, else at Connect.
    static void Post(std::string_view sender);
    // The token the headless client hands out.
    static std::string_view Token();
    static void Reset();  // forgets waiting messages and the connection (tests, shutdown)

private:
    static inline bool connected_ = false;
    static inline std::vector<std::string> waiting_;
};

}  // namespace platform
