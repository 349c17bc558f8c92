#include "platform/device/PushMessaging.h"

#include <utility>

namespace platform {

std::string_view PushMessaging::Token() { return "headless-push-token-7c1d9e04"; }

void PushMessaging::Connect() {
    connected_ = true;
    TokenReceived.Invoke(Token());
    std::vector<std::string> waiting = std::move(waiting_);
    waiting_.clear();
    for (const std::string& sender : waiting) MessageReceived.Invoke(sender);
}

void PushMessaging::Post(std::string_view sender) {
    if (!connected_ || MessageReceived.Count() == 0) {
        waiting_.emplace_back(sender);
        return;
    }
    MessageReceived.Invoke(sender);
}

void PushMessaging::Reset() {
    connected_ = false;
    waiting_.clear();
}

}  // namespace platform
