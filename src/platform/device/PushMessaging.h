#pragma once
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/core/Locals.h"

namespace platform {

// The push-messaging client: a registration token and messages, announced through two events.
// The desktop has no push service, so nothing arrives in a window; headless, messages are
// posted by tests and by --push-message and wait for a subscriber. What waits, and whether a
// subscriber connected, belongs to the running engine.
class PushMessaging {
public:
    static inline LocalEvent<std::string_view> TokenReceived;    // the registration token
    static inline LocalEvent<std::string_view> MessageReceived;  // the sender of a message

    // A subscriber has added its handlers: it gets the token and any message that waited.
    static void Connect();
    // Delivers a message from `sender` now when a subscriber is connected, else at Connect.
    static void Post(std::string_view sender);
    // The token the headless client hands out.
    static std::string_view Token();
};

}  // namespace platform
