/*
 * Holds the event bus's lookups and removals that don't depend on a listener's argument types.
 */
#include "src/flow/event_center.h"

namespace bw {

bool EventCenter::RemoveEventListener(const std::string& actionName, EventListenerToken token) {
    auto it = actionDic.find(actionName);
    // Removing the last listener keeps the entry, so EventExist stays true and the event keeps its
    // callback shape; ClearEventListener frees both.
    return it != actionDic.end() && token && it->second->Remove(token.id);
}

void EventCenter::ClearEventListener(const std::string& actionName) {
    if (auto it = actionDic.find(actionName); it != actionDic.end()) actionDic.erase(it);
}

bool EventCenter::EventExist(const std::string& actionName) const {
    return actionDic.find(actionName) != actionDic.end();
}

void EventCenter::DeleteEventListener() {
    actionDic.clear();
}

bool EventCenter::StillListening(const std::string& actionName, uint64_t id) const {
    auto it = actionDic.find(actionName);
    return it != actionDic.end() && it->second->Has(id);
}

}  // namespace bw
