#include "script/compiler/body_reader.h"

#include "script/compiler/nesting_guard.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {

void BodyReader::readMainBody() {
    cursor_.expect(kwBegin, ErrorKind::BeginExpected);
    readStatements();
    cursor_.next();
    cursor_.expect(tkPeriod, ErrorKind::PeriodExpected);
}

void BodyReader::readProcedureBody() {
    cursor_.expect(kwBegin, ErrorKind::BeginExpected);
    readStatements();
    cursor_.next();
    cursor_.expect(tkSemicolon, ErrorKind::SemicolonExpected);
}

void BodyReader::readStatements() {
    for (;;) {
        switch (cursor_.kind()) {
            case tkEndOfFile:
                cursor_.fail(ErrorKind::UnexpectedEndOfFile);
            case tkSemicolon:
                cursor_.next();
                break;
            case kwBegin: {
                const NestingGuard level(tables_.nesting, cursor_);
                cursor_.next();
                readStatements();
                cursor_.next();
                break;
            }
            case kwEnd:
                return;
            default:
                cursor_.fail(ErrorKind::EndExpected);
        }
    }
}

}  // namespace tarn::script::compiler
