#pragma once
#include <string>
#include <vector>

namespace bw::AndroidActivity {

/// Calls the hosting activity's method by name. An error the bridge raises is dropped (debug log): the button
/// or slot that asked simply does nothing.
void Call(const std::string& method, const std::vector<std::string>& args = {});

}  // namespace bw::AndroidActivity
