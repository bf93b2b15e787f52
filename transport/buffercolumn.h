#pragma once
#include "editbuffer.h"

// One shown column of a document's line buffer: the field, its caption (UTF-8), its least width,
// its editor, what Enter does in it and what it holds.
inline plat::BufferColumn bufferColumn(const char* field, const char* caption, int width, plat::BufferColumn::Editor editor,
                                       plat::BufferColumn::EnterAction enter = plat::BufferColumn::NextColumn,
                                       plat::ContentKind content = plat::ContentKind::Text)
{
    plat::BufferColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    c.content = content;
    c.editor = editor;
    c.enter = enter;
    return c;
}
