// The text of satellites-prepare --help: what the converter reads and writes, and every option.
#pragma once

extern const char* const prepareHelpText;
