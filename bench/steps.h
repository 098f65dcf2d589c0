// steps.h - the time, faults and units of each place that charges a compile's
// work, for bench_compile_steps (steps.cpp).
#ifndef KESTRAV_BENCH_STEPS_H
#define KESTRAV_BENCH_STEPS_H

// Begins counting, before a compile.
void StepsBegin();
// What runs from here until the next charge is the stretch named pszName.
void StepsMark(const char* pszName);
// Stops counting, after the compile.
void StepsEnd();
// One line per place: calls, units, milliseconds, ns a unit, minor faults and
// fresh bytes a unit.
void StepsPrint();

#endif
