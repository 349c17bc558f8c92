/*
 * Writes the sender of each incoming push message to the device log. Start adds both handlers
 * before it connects, so that an event raised while connecting already finds them; OnDestroy takes
 * them off again.
 */
#include "services/PushMessageController.h"

#include <string>

#include "platform/content/Reflect.h"
#include "platform/device/DeviceLog.h"
#include "platform/device/PushMessaging.h"

using platform::PushMessaging;

void PushMessageController::Start() {
    PushMessaging::TokenReceived.Add<&PushMessageController::OnTokenReceived>(this);
    PushMessaging::MessageReceived.Add<&PushMessageController::OnMessageReceived>(this);
    subscribed_ = true;
    PushMessaging::Connect();
}

void PushMessageController::OnDestroy() {
    // Without a Start there are no handlers to remove.
    if (!subscribed_) return;
    PushMessaging::TokenReceived.Remove<&PushMessageController::OnTokenReceived>(this);
    PushMessaging::MessageReceived.Remove<&PushMessageController::OnMessageReceived>(this);
}

void PushMessageController::OnTokenReceived(std::string_view) {}

void PushMessageController::OnMessageReceived(std::string_view sender) {
    platform::DeviceLog::Write(kReceivedText + platform::DeviceLog::Escaped(sender, kMaxSenderCharacters));
}

TOLVANE_REGISTER_COMPONENT(PushMessageController);
