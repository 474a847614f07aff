/*
 * Runs a name through the filter installed at the time of the call, if there is one.
 */
#include "src/core/name_filter.h"

#include "src/core/core_services.h"

namespace bw::NameFilter {

std::string Apply(std::string_view name) {
    const INameFilter* filter = CoreServices::nameFilter.get();
    if (name.empty() || !filter) return std::string(name);
    return filter->Filter(name);
}

}  // namespace bw::NameFilter
