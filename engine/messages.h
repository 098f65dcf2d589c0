// messages.h - every message text of the engine, in one place.
#ifndef TARQ_MESSAGES_H
#define TARQ_MESSAGES_H

const char* const MSG_CLASS_MISSING = "closing ] missing";
const char* const MSG_EXPECTED = " expected\r\n  ";
const char* const MSG_UNEXPECTED = "unexpected symbol";
const char* const MSG_PRIMARY_EXPECTED = "[,',( or ident expected";
const char* const MSG_NOT_FOUND = " not found in name dictionary";
const char* const MSG_TOO_DEEP = "expression nested too deeply";
const char* const MSG_TOO_COMPLEX = "expression too complex";

#endif
