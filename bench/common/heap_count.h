#pragma once
// Heap allocations counted in a benchmark program: linking this replaces operator new.

namespace bench {

/// Calls of operator new (our code and the standard library's) since the program started.
long long HeapAllocations();
/// Allocations through Bullet's allocator since CountBulletAllocations (its pools and arrays).
long long BulletAllocations();
/// Routes Bullet's allocator through the counter; call before any Bullet object is made.
void CountBulletAllocations();

}  // namespace bench
