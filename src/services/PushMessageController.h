#pragma once
#include <cstddef>
#include <string_view>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"

// Listens to the push-messaging client from before its first frame and logs the sender of each
// message. The registration token is taken and kept out of every log.
class PushMessageController : public platform::Component {
public:
    static constexpr const char* kReceivedText = "Received a new message from: ";
    // A sender longer than this is cut there in the log, with an ellipsis.
    static constexpr size_t kMaxSenderCharacters = 256;

    void Start() override;
    void OnDestroy() override;
    void OnTokenReceived(std::string_view token);
    void OnMessageReceived(std::string_view sender);
    static void Reflect(platform::TypeBuilder<PushMessageController>&) {}

private:
    bool subscribed_ = false;
};
