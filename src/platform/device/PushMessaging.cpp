/*
 * Queues senders in the running Device until Connect, which announces the token first and then the
 * queue in order.
 */
#include "platform/device/PushMessaging.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/device/Device.h"

namespace platform {

std::string_view PushMessaging::Token() { return "headless-push-token-7c1d9e04"; }

void PushMessaging::Connect() {
    Device::Push& push = Device::current().push;
    push.connected = true;
    TokenReceived.Invoke(Token());
    // Moved out before the loop, so a handler that calls Post does not change the vector being
    // walked.
    std::vector<std::string> waiting = std::move(push.waiting);
    push.waiting.clear();
    for (const std::string& sender : waiting) MessageReceived.Invoke(sender);
}

void PushMessaging::Post(std::string_view sender) {
    Device::Push& push = Device::current().push;
    if (!push.connected || MessageReceived.Count() == 0) {
        push.waiting.emplace_back(sender);
        return;
    }
    MessageReceived.Invoke(sender);
}

}  // namespace platform
