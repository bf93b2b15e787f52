#pragma once
#include "editbuffer.h"

// One shown column of a document's line buffer: the field, its caption (UTF-8), its width, its
// editor and what Enter does in it.
inline plat::BufferColumn bufferColumn(const char* field, const char* caption, int width, plat::BufferColumn::Editor editor,
                                       plat::BufferColumn::EnterAction enter = plat::BufferColumn::NextColumn)
{
    plat::BufferColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    c.editor = editor;
    c.enter = enter;
    return c;
}
