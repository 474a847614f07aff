#pragma once
#include <deque>
#include <string>

#include "engine/core/component.h"

namespace bw {

/// A queue of inactive instances of one template under the pool's object. When it runs dry it grows by
/// poolSize at once. Without a template (or with one that cannot be made) it makes nothing and logs.
class ObjectPool : public engine::Component {
public:
    /// Name of the registered template (engine::Templates).
    std::string prefab;
    int poolSize = 10;
    std::deque<engine::Ref<engine::GameObject>> objectQueue;

    void Start() override;

    /// An active instance; null (logged) when none can be made.
    engine::GameObject* GetObjectFromPool();
    /// The same, with its active state set to isActivated.
    engine::GameObject* GetObjectFromPool(bool isActivated);
    /// Deactivates the instance and queues it again.
    void ReturnObjectToPool(engine::GameObject* object);

    /// Instances made so far (taken or queued).
    int instanceCount() const { return made_; }

private:
    void Grow();
    int made_ = 0;
};

}  // namespace bw
