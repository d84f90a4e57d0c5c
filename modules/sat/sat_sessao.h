#pragma once
// The session numbers of the SAT commands. Every workstation of the store
// draws them from one generator of the database (GEN_SAT_SESSAO), so two
// workstations that share a device never send it the same number, and no
// workstation repeats a number before 999 998 others have been sent: far more
// than the sessions a device keeps to answer a session query.

// The largest number drawn; the numbers run from 1 to it and start again.
constexpr int kSATMaiorSessao = 999998;

// The next session number of the store. The database's error goes on when
// the generator cannot be read.
int SATProximaSessao();

// The component's OnGetNumeroSessao: the number it drew at random is
// replaced by the store's next one. Without a connected database (no store
// to share the numbers with), or on a database not yet upgraded to hold the
// generator, the component's own number stays.
void SATNumeroSessao(int &NumeroSessao);
