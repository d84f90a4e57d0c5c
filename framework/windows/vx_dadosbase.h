#pragma once
// Report-header data every report prints at its top (the company's four lines
// and the logo) and the layout of hand-designed report headers.
#include "platform/report/report.h"

#include <QString>
#include <vector>

extern QString dados_logotipo;   // full path of the logo picture, or empty
extern QString dados_cabecalho1; // company name
extern QString dados_cabecalho2; // the company's three header lines
extern QString dados_cabecalho3;
extern QString dados_cabecalho4;

namespace vxdb {
class Field;
}

// Saves the logo column's bytes beside the executable as "<program>.jpg" and
// points dados_logotipo at it; a null field empties dados_logotipo.
void dados_carregalogo(const vxdb::Field &blob);

// Where a report places the line under its header.
int dados_report_calculatoplinerl(vxreport::Label *reg1, vxreport::Label *reg2, vxreport::Label *reg3,
                                  vxreport::Label *reg4, vxreport::Label *titulo, vxreport::Label *cond,
                                  vxreport::Image *foto);

// Lays out the header band of a hand-designed report (called from its
// before-print hook). cond, acima, abaixo, linha2 and linha1 may be null.
void dados_report_ajustacabrl(vxreport::Label *reg1, vxreport::Label *reg2, vxreport::Label *reg3,
                              vxreport::Label *reg4, vxreport::Label *titulo, vxreport::Label *cond,
                              vxreport::Image *foto, vxreport::Draw *separador, vxreport::Control *acima,
                              vxreport::Control *abaixo, const std::vector<vxreport::Control *> &alinhados,
                              vxreport::Band *banda, vxreport::Control *linha2, vxreport::Control *linha1);

// Shared by the report forms' page headers.
namespace dadosbase {

// The controls of the company header every hand-designed report prints at its
// top, at their places in the band: the logo, the four company lines, the line
// under them, the title and the condition text.
struct HeaderControls
{
    vxreport::Image *foto = nullptr;
    vxreport::Label *reg1 = nullptr, *reg2 = nullptr, *reg3 = nullptr, *reg4 = nullptr;
    vxreport::Draw *separador = nullptr;
    vxreport::Label *titulo = nullptr, *cond = nullptr;
};
HeaderControls placeHeader(vxreport::Band *band);

// True when the logo file is set and exists.
bool logoExists();
// Without a logo the header texts move to the left edge.
void moveTextsLeft(vxreport::Label *reg1, vxreport::Label *reg2, vxreport::Label *reg3, vxreport::Label *reg4,
                   vxreport::Draw *separador, vxreport::Label *titulo, vxreport::Label *cond);
// Fills the four header labels and hides blank lines from the fourth upwards,
// the separator taking the top of the last hidden one; linha2 goes with line 2,
// linha1 with line 1 (both may be null).
void fillLines(vxreport::Label *reg1, vxreport::Label *reg2, vxreport::Label *reg3, vxreport::Label *reg4,
               vxreport::Draw *separador, vxreport::Control *linha2, vxreport::Control *linha1);

// Identifiers of the program's window messages, registered once per process.
int msgAutoButtonClick();
int msgCompareBDEvent();

} // namespace dadosbase
