/*
 * Grows the buffer of GrowingBytes by reallocating it in place, within a 32-bit range.
 */
#include "growingbytes.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace plat {

void GrowingBytes::reserve(size_t bytes)
{
    if (bytes > m_capacity)
        grow(bytes);
}

void GrowingBytes::grow(size_t needed)
{
    // Places are 32-bit offsets.
    if (needed >= (size_t(1) << 32))
        throw std::runtime_error("导出的内容超过工作簿的容量！");
    // At least the need, at least double, at least 64 KiB; for instance, needing 70000 bytes at a
    // capacity of 65536 gives 131072.
    const size_t capacity = std::min(std::max({needed, m_capacity * 2, size_t(1) << 16}), (size_t(1) << 32) - 1);
    char* grown = static_cast<char*>(std::realloc(m_data.get(), capacity));
    if (!grown)
        throw std::bad_alloc();
    (void)m_data.release();
    m_data.reset(grown);
    m_capacity = capacity;
}

} // namespace plat
