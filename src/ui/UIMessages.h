// Buttons never call the controller or a screen directly: they send a named
// message to the UI root (or a target of their own), and every component
// below it that takes messages sees the name and answers the ones it knows.
// Templates can then wire a button to any screen by data alone.
#pragma once

#include "engine/Component.h"

#include <string>

class MessageReceiver {
 public:
  virtual ~MessageReceiver() = default;
  // True when the message was one of this receiver's.
  virtual bool OnMessage(const std::string& message, engine::GameObject* sender) = 0;
};

// Delivers to every active receiver on and below target, in tree order;
// returns how many answered. No receiver is required.
int SendMessageDown(engine::GameObject& target, const std::string& message, engine::GameObject* sender);

// The marker on the UI root: messages of senders without a target go to its object.
class MessageCenter : public engine::Component {
 public:
  MessageCenter() { SetTicks(false, false); }
  // The one in the scene, or null (never created on demand).
  static MessageCenter* Instance();
};
