/*
 * Gives each object, copies included, its own id and life block, and clears the block's pointer on
 * destruction so handles can tell.
 */
#include "engine/core/object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++), life_(std::make_shared<LifeBlock>()) {
    life_->object = this;
}

Object::Object(const Object& other)
    : name_(other.name_), id_(g_nextId++), life_(std::make_shared<LifeBlock>()) {
    life_->object = this;
}

Object::~Object() {
    life_->object = nullptr;
}

}  // namespace engine
