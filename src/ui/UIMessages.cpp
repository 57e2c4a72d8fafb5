#include "ui/UIMessages.h"

#include "engine/Engine.h"

#include <vector>

int SendMessageDown(engine::GameObject& target, const std::string& message, engine::GameObject* sender) {
  // Collected first: a receiver may open a screen, which builds objects under the target.
  std::vector<engine::Component*> all;
  target.GetComponentsInChildren(all, false);
  int answered = 0;
  for (engine::Component* c : all) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* r = dynamic_cast<MessageReceiver*>(c))
      if (r->OnMessage(message, sender)) ++answered;
  }
  return answered;
}

MessageCenter* MessageCenter::Instance() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->FindCached<MessageCenter>() : nullptr;
}
