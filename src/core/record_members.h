#pragma once
#include <concepts>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "src/core/generic.h"

namespace bw {

/// How a record member is stored. A record lists its members once, in a static member template
///
///     template <class Visit>
///     static void Members(Visit&& visit) {
///         visit(Member::Stored("guid"), &Move::guid);
///         visit(Member::RunTime(), &Move::unlocalizedName_);   // copied, never stored
///     }
///
/// in the order its stored form writes them; the stored forms (JSON, messages), the deep copy and the
/// comparison are derived from that list. A member the list leaves out is neither stored nor copied.
struct Member {
    /// The member's name in stored forms; null for a run-time member.
    const char* key = nullptr;
    /// A second name readers accept (an older or longer spelling).
    const char* alsoRead = nullptr;
    /// An enum member's type name, for messages about bad values.
    const char* enumName = nullptr;
    /// A list member: how messages name one element ("expected <noun> object").
    const char* elementNoun = "an";

    static constexpr Member Stored(const char* key) {
        Member m;
        m.key = key;
        return m;
    }
    static constexpr Member RunTime() { return Member(); }
    constexpr Member AlsoRead(const char* name) const {
        Member m = *this;
        m.alsoRead = name;
        return m;
    }
    constexpr Member Enum(const char* name) const {
        Member m = *this;
        m.enumName = name;
        return m;
    }
    constexpr Member Elements(const char* noun) const {
        Member m = *this;
        m.elementNoun = noun;
        return m;
    }

    constexpr bool stored() const { return key != nullptr; }
    bool Names(std::string_view name) const {
        return stored() && (name == key || (alsoRead && name == alsoRead));
    }
};

/// A record that lists its members.
template <class T>
concept DescribedRecord = requires {
    T::Members([](const Member&, auto) {});
};

namespace RecordMembers {

template <class T>
T Copy(const T& from);

/// The member kinds the derived forms tell apart.
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
/// An owned child (a shared_ptr list element).
template <class T>
concept Owned = requires(const T& t) {
    typename T::element_type;
    t.get();
};

namespace detail {
template <class V>
void CopyValue(const V& from, V& to) {
    if constexpr (IsVector<V>::value) {
        using E = typename V::value_type;
        to.clear();
        to.reserve(from.size());
        for (const E& e : from) {
            if constexpr (DescribedRecord<E>)
                to.push_back(Copy(e));
            else
                to.push_back(Generic::DeepClone(e));
        }
    } else {
        to = from;
    }
}

template <class V>
bool SameValue(const V& a, const V& b);

template <class E>
bool SameElement(const E& a, const E& b) {
    if constexpr (Owned<E>) {
        if (!a || !b) return !a && !b;
        return SameValue(*a, *b);
    } else {
        return SameValue(a, b);
    }
}
}  // namespace detail

/// A new record with every listed member copied: lists element by element, owned children deeply.
template <class T>
T Copy(const T& from) {
    T copy;
    T::Members([&](const Member&, auto member) { detail::CopyValue(from.*member, copy.*member); });
    return copy;
}

/// Whether the stored members are the same: floating-point numbers within Generic's tolerance, lists element
/// by element, owned children by their own stored members. Run-time members are not compared.
template <class T>
bool SameStored(const T& a, const T& b) {
    bool same = true;
    T::Members([&](const Member& m, auto member) {
        if (same && m.stored()) same = detail::SameValue(a.*member, b.*member);
    });
    return same;
}

namespace detail {
template <class V>
bool SameValue(const V& a, const V& b) {
    if constexpr (std::same_as<V, float>)
        return Generic::FloatEquals(a, b);
    else if constexpr (std::same_as<V, double>)
        return Generic::DoubleEquals(a, b);
    else if constexpr (DescribedRecord<V>)
        return SameStored(a, b);
    else if constexpr (IsVector<V>::value) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameElement(a[i], b[i])) return false;
        return true;
    } else
        return a == b;
}
}  // namespace detail

}  // namespace RecordMembers
}  // namespace bw
