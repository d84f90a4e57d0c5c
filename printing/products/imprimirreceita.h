#pragma once
// Printouts of a composed product's recipe from the main data module's MAT
// (the raw materials, opened by the caller) and its product dataset's current
// row: the recipe for one yield as a list report, and ten yields side by side
// on a landscape sheet.
#include <QString>

class TFrmAux_Receita;

// The recipe for the yield; with the costs and the price table times the
// yield, or without them; quantities re-expressed in their fitting unit,
// rounded or not. A quantity that cannot be read raises its message before
// anything is shown.
void ImprimirReceitaProduto(bool comCusto, bool arredondado, double rendimento);
// The ten yields of the dialog on one landscape sheet.
void ImprimirReceitaProduto10(const TFrmAux_Receita &f);

// One raw material's quantity for the yield, written in its fitting unit.
QString QtdeReceita(double qtde, const QString &unidade, const QString &materia, bool arredondar,
                    double rendimento);
