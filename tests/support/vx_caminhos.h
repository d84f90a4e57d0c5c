#pragma once
// Where this tree's sources and build are, and the helper programs the tests
// start; the build generates their values (testpaths). Texts in Qt code go
// through testutil's sourcePath, buildPath and fixture.
extern "C" {
extern const char vx_pasta_fonte[];
extern const char vx_pasta_build[];
// The fake SAT device library, and its build without the last-session call.
extern const char vx_sat_falso_lib[];
extern const char vx_sat_falso_sem_ultima_lib[];
// The fake Integrador program.
extern const char vx_integrador_falso[];
// One store workstation closing sales against a database server.
extern const char vx_workstation[];
// One workstation drawing document numbers.
extern const char vx_numeros_estacao[];
}
