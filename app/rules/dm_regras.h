#pragma once
// The rules of the module's dataset events as rows: the dataset, its event
// and the function that handles it, put on the events by one loop.
#include "dm.h"

#include <span>

struct TDMRegraDeEvento
{
    TDMDataSet TDM::*DataSet;
    vxdb::DataSet::Event vxdb::DataSet::*Evento;
    void (*Regra)(TDM &dm, vxdb::DataSet &ds);
};

// Each row's function on its dataset's event, in place of what was there.
inline void InstalarRegras(TDM &dm, std::span<const TDMRegraDeEvento> regras)
{
    for (const TDMRegraDeEvento &r : regras) {
        void (*regra)(TDM &, vxdb::DataSet &) = r.Regra;
        (dm.*r.DataSet).*r.Evento = [&dm, regra](vxdb::DataSet &ds) { regra(dm, ds); };
    }
}
