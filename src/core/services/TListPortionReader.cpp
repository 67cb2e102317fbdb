/*
 * A thin wrapper that passes each read to the owned list reader, so windows page through rows
 * without touching the persistence layer.
 */
#include "core/services/TListPortionReader.h"

#include "core/persistence/TListReader.h"

// Breaks the build if the window's portion and the reader's portion ever differ.
static_assert(TListPortionReader::PortionSize == TListReader::PortionSize);

TListPortionReader::TListPortionReader(std::unique_ptr<TListReader> reader) : m_reader(std::move(reader)) {}

TListPortionReader::~TListPortionReader() = default;

bool TListPortionReader::ReadMore(int count) {
    return m_reader->ReadMore(count);
}

void TListPortionReader::ReadAll() {
    m_reader->ReadAll();
}

bool TListPortionReader::AtEnd() const {
    return m_reader->AtEnd();
}
