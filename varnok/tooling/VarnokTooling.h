// varnok_tooling: the one layer that interprets and presents the data, on
// top of the library's public interface. The command-line tool, the Python
// module and the JavaScript package bind these same functions:
//   ToolingErrors.h  the four kinds of failure, told apart by type
//   Properties.h     the property, source and reading-list names
//   Notation.h       code points, ranges and CIDs as people type them
//   CharacterData.h  everything the database holds for one code point
//   Forms.h          the readable, CSV and JSON forms, and the summary
//   Database.h       opening a database with the tools' rules, and the
//                    safe writer
//   Find.h           the reverse lookup
//   Radicals.h       radical numbers and their characters
//   Readings.h       readings as people type them
//   RecordOutput.h   listings of records, readable or JSON, as they come
#ifndef VARNOK_TOOLING_VARNOKTOOLING_H
#define VARNOK_TOOLING_VARNOKTOOLING_H

#include "CharacterData.h"
#include "Database.h"
#include "Find.h"
#include "Forms.h"
#include "Notation.h"
#include "Properties.h"
#include "Radicals.h"
#include "Readings.h"
#include "RecordOutput.h"
#include "ToolingErrors.h"

#endif  // VARNOK_TOOLING_VARNOKTOOLING_H
