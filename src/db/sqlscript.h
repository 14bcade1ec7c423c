#pragma once

#include <QStringList>

// The statements of a SQL script such as the POS schema: lines starting with "--" dropped, the
// rest split at each semicolon, blank statements left out. A semicolon inside a literal is not
// recognised: the scripts this reads hold none.
QStringList splitSqlScript(const QString& script);
