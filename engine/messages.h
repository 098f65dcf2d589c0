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

// Bounds that keep every pattern text within time, memory and stack.
const int MAX_NESTING = 1000;                 // levels of parentheses
const long long MAX_NFA_STATES = 1000000;     // automaton states made by one parse
const long long MAX_NFA_MOVES = 4000000;      // automaton moves made by one parse
const long long MAX_TABLE_STATES = 65536;     // table states of one compile
const long long MAX_SUBSET_MEMBERS = 4000000; // state-set members kept by one subset construction
const long long MAX_SUBSET_TESTS = 200000000; // move tests of one subset construction

#endif
