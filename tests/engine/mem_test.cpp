/*
 * Checks that the memory buffers own their bytes. A CMemBuffer copies what it is built from,
 * assigned or given, and a CCompositeMemBuffer gathers copies of parts until Join makes one
 * CMemBuffer of them. Contents are compared with memcmp over a known length, as the buffers hold
 * plain bytes with a size.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/mem.h"

TEST(MemBuffer, CopiesOnConstructAssignAndSetData) {
    const char bytes[] = "abcdef";
    CMemBuffer a(6, bytes);
    ASSERT_EQ(a.m_size, 6);
    EXPECT_NE(a.m_data, static_cast<const void*>(bytes));
    EXPECT_EQ(std::memcmp(a.m_data, bytes, 6), 0);

    CMemBuffer b(a);
    EXPECT_NE(b.m_data, a.m_data);
    EXPECT_EQ(std::memcmp(b.m_data, bytes, 6), 0);

    CMemBuffer c;
    c = a;
    // Changing the source after the assignment shows that c has bytes of its own: a shrinks to 2,
    // c keeps its 6.
    a.SetData(2, "xy");
    EXPECT_EQ(c.m_size, 6);
    EXPECT_EQ(std::memcmp(c.m_data, bytes, 6), 0);
    EXPECT_EQ(a.m_size, 2);
    EXPECT_EQ(std::memcmp(a.m_data, "xy", 2), 0);

    c = c;  // stays intact
    EXPECT_EQ(std::memcmp(c.m_data, bytes, 6), 0);
}

TEST(MemBuffer, ResetAndZeroSizes) {
    CMemBuffer empty;
    EXPECT_EQ(empty.m_size, 0);
    EXPECT_EQ(empty.m_data, nullptr);

    CMemBuffer a(3, "abc");
    a.Reset();
    EXPECT_EQ(a.m_size, 0);
    EXPECT_EQ(a.m_data, nullptr);
    a.SetData(1, "z");  // usable after a reset
    EXPECT_EQ(a.m_size, 1);

    a.SetData(0, "ignored");
    EXPECT_EQ(a.m_size, 0);
    a.SetData(-5, "ignored");  // a negative size is an empty buffer
    EXPECT_EQ(a.m_size, 0);

    CMemBuffer copyOfEmpty(empty);
    EXPECT_EQ(copyOfEmpty.m_size, 0);
}

TEST(CompositeMemBuffer, JoinsPartsInOrder) {
    CCompositeMemBuffer parts;
    EXPECT_EQ(parts.GetSize(), 0);
    CMemBuffer none = parts.Join();
    EXPECT_EQ(none.m_size, 0);
    EXPECT_EQ(none.m_data, nullptr);

    parts.Append(3, "abc");
    // A part of size 0 adds nothing: 3 + 0 + 5 gives 8.
    parts.Append(0, "");
    parts.Append(5, "defgh");
    EXPECT_EQ(parts.GetSize(), 8);
    CMemBuffer joined = parts.Join();
    ASSERT_EQ(joined.m_size, 8);
    EXPECT_EQ(std::memcmp(joined.m_data, "abcdefgh", 8), 0);

    parts.Clear();
    EXPECT_EQ(parts.GetSize(), 0);
    parts.Append(2, "ok");
    EXPECT_EQ(parts.Join().m_size, 2);
}

TEST(CompositeMemBuffer, PartsAreCopies) {
    char source[4] = "abc";
    CCompositeMemBuffer parts;
    parts.Append(3, source);
    // Had Append kept the pointer, Join would now give "Xbc".
    source[0] = 'X';
    CMemBuffer joined = parts.Join();
    EXPECT_EQ(std::memcmp(joined.m_data, "abc", 3), 0);
}
