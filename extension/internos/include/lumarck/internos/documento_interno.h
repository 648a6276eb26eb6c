#pragma once
// Whether a document type is an internal one: its TPDOC row has the area code AREAG 0. The print
// of internal documents and the save of a sales document both ask.
#include <string>

namespace lumarck {

// False when the type has no TPDOC row or its AREAG holds no value. Errors are raised again under
// "IsDocumentoInterno".
bool IsDocumentoInterno(const std::string& tipo);

}  // namespace lumarck
