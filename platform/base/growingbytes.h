#pragma once
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace plat {

// Bytes added at the end of one buffer that grows without being cleared first (a long export
// runs to megabytes). Places are offsets from the start, below 4 GB.
class GrowingBytes {
public:
    // Room for `bytes` after everything taken before; valid until the next take().
    char* take(size_t bytes)
    {
        if (m_used + bytes > m_capacity)
            grow(m_used + bytes);
        char* p = m_data.get() + m_used;
        m_used += bytes;
        return p;
    }
    // Gives back what was taken past size, for instance the unused end of the room a
    // conversion might have needed.
    void truncate(size_t size) { m_used = std::min(size, m_used); }
    void clear() { m_used = 0; }
    void reserve(size_t bytes);
    const char* data() const { return m_data.get(); }
    size_t size() const { return m_used; }

private:
    void grow(size_t needed);
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> m_data;
    size_t m_used = 0;
    size_t m_capacity = 0;
};

} // namespace plat
