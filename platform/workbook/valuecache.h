#pragma once
#include <QtGlobal>

#include <memory>

namespace plat {

// What a walk over many cells made lately from a value of its own (a number's or a date's
// stored bits), such as the value's text: a small direct-mapped table, so that a value met again
// is found at once and one pushed out by another is simply made again.
template <typename T>
class ValueCache {
public:
    // What was made for the value, or nullptr.
    const T* find(quint64 value)
    {
        const Slot& s = slot(value);
        return s.filled && s.value == value ? &s.made : nullptr;
    }
    void remember(quint64 value, T made) { slot(value) = {value, made, true}; }
    // Forgets everything and gives its memory back.
    void clear() { m_slots.reset(); }

private:
    struct Slot {
        quint64 value;
        T made;
        bool filled;
    };
    static constexpr int bits = 12;
    Slot& slot(quint64 value)
    {
        if (!m_slots)
            m_slots = std::make_unique<Slot[]>(size_t(1) << bits); // none filled
        // A multiplicative hash: numbers and dates that differ only in their low bits spread out.
        return m_slots[(value * 0x9E3779B97F4A7C15ull) >> (64 - bits)];
    }
    std::unique_ptr<Slot[]> m_slots;
};

} // namespace plat
