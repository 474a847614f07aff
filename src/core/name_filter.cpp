#include "src/core/name_filter.h"

namespace bw::NameFilter {
namespace {
Filter& filter() {
    static Filter f;
    return f;
}
}  // namespace

void Install(Filter f) {
    filter() = std::move(f);
}
void Remove() {
    filter() = nullptr;
}
bool IsInstalled() {
    return bool(filter());
}

std::string Apply(std::string_view name) {
    if (name.empty() || !filter()) return std::string(name);
    return filter()(name);
}

}  // namespace bw::NameFilter
