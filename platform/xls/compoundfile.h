// The OLE2 compound file container of the older Office formats, reduced to what a workbook
// needs: a root storage holding one stream, in 512-byte sectors.
#pragma once

#include <QByteArray>
#include <QString>

// The whole container holding `stream` under `streamName` (at most 31 characters). A stream
// shorter than 4096 bytes is padded with zeros up to that size, so it lives in ordinary sectors
// and the container needs no mini stream.
QByteArray BuildCompoundFile(const QString &streamName, QByteArray stream);
