/*
 * Collects ten recipe yields and prints the recipe at all of them on one sheet. The yields and the
 * rounding choice are read from the settings on the first show and written back at each report.
 * The product's code, barcode, name and unit are copied at that same moment, so the print routine
 * takes them from the form and not from the dataset's current row. The report command saves,
 * prints and then closes MAT, which the print routine opens again for a further report.
 */
#include "formauxreceita.h"

#include "dm.h"
#include "imprimirreceita.h"
#include "vx_controls.h"
#include "vx_inifile.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

const QString kSecaoReceita = QStringLiteral("RECEITA");

// Turns the 0-based index into a 1-based, two-digit key: 0 gives RENDIMENTO01 and 9 gives
// RENDIMENTO10.
QString chaveRendimento(int i)
{
    return QStringLiteral("RENDIMENTO%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

const double TFrmAux_Receita::kPadroes[10] = {1, 5, 10, 15, 20, 25, 30, 40, 50, 75};

TFrmAux_Receita::TFrmAux_Receita(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmAux_Receita.FormCreate"), QStringLiteral("AUXRECEITA1"));
    QVBoxLayout *layout =
        Moldura(QStringLiteral("FrmAux_Receita"), QStringLiteral("Impressão de Receita de Produto"), 560, 330);
    setWindowTitle(QStringLiteral("Impressão de Receita c/ Múltiplos Rendimentos"));
    setEnterAsTab(true);

    auto *grade = new QGridLayout;
    grade->setContentsMargins(16, 8, 16, 8);
    for (int i = 0; i < 10; ++i) {
        auto *e = new TVXControlEdit(this);
        e->setObjectName(QStringLiteral("Edt%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        e->setEditStyle(esGeneralNumeric);
        e->setEditDisplay(QStringLiteral("0.000"));
        e->setEditFormat(QStringLiteral("0.###"));
        e->setAlignment(Qt::AlignRight);
        e->setTheme(Tema);
        e->setValue(0.0);
        Edts << e;
        // Two fields to a row, each after its label: index 5 lands in row 2, with the label in
        // column 2 and the edit in column 3.
        const int linha = i / 2;
        const int coluna = (i % 2) * 2;
        grade->addWidget(new QLabel(QStringLiteral("Rendimento %1:").arg(i + 1), this), linha, coluna);
        grade->addWidget(e, linha, coluna + 1);
    }
    CkArredondar = new QCheckBox(QStringLiteral("Arredondar quantidades"), this);
    CkArredondar->setObjectName(QStringLiteral("CkArredondar"));
    grade->addWidget(CkArredondar, 5, 0, 1, 4);
    layout->addLayout(grade, 1);

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(10, 0, 10, 0);
    BtnRelatorio = VXBotaoTema(this, Tema, QStringLiteral("BtnRelatorio"), QStringLiteral("Relatório F2"));
    BtnFechar = VXBotaoTema(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    BtnRelatorio->OnClick = [this] { BtnRelatorioClick(); };
    BtnFechar->OnClick = [this] { BtnFecharClick(); };
    botoes->addStretch();
    botoes->addWidget(BtnRelatorio);
    botoes->addWidget(BtnFechar);
    layout->addLayout(botoes);
}

void TFrmAux_Receita::showEvent(QShowEvent *event)
{
    TVXFormTitulada::showEvent(event);
    // Qt sends a show event again after each hide; without the flag a later one would load the
    // stored yields over the typed ones.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TFrmAux_Receita::FormShow()
{
    TraceExec(QStringLiteral("TFrmAux_Receita.FormShow"), QStringLiteral("AUXRECEITA2"));
    for (int i = 0; i < 10; ++i)
        Edts[i]->setValue(ReadConfigNumber(kSecaoReceita, chaveRendimento(i), kPadroes[i]));
    CkArredondar->setChecked(LoadConfig(kSecaoReceita, QStringLiteral("ARREDONDAR"), true).toBool());
    const vxdb::DataSet &pro = DM->PRO;
    // Without a product row, Codigo stays 0, the texts stay empty and the title shows the bare
    // prefix.
    if (pro.Active() && !pro.IsEmpty()) {
        Codigo = pro.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger();
        CodBarras = pro.FieldByName(QStringLiteral("PRO_CODBARRAS")).AsString();
        Nome = pro.FieldByName(QStringLiteral("PRO_NOME")).AsString();
        Unidade = pro.FieldByName(QStringLiteral("PRO_UNIDADE")).AsString();
    }
    PnTitulo->setCaption(QStringLiteral("Receita: ") + Nome);
}

double TFrmAux_Receita::Rendimento(int i) const
{
    return Edts[i]->GetValueFloat();
}

void TFrmAux_Receita::BtnRelatorioClick()
{
    TraceExec(QStringLiteral("TFrmAux_Receita.BtnRelatorioClick"), QStringLiteral("AUXRECEITA3"));
    // The field being typed in keeps its text.
    if (QWidget *w = focusWidget())
        w->clearFocus();
    // Saved ahead of the printing, so the choices are kept even when a quantity raises.
    for (int i = 0; i < 10; ++i)
        SaveConfig(kSecaoReceita, chaveRendimento(i), Rendimento(i));
    SaveConfig(kSecaoReceita, QStringLiteral("ARREDONDAR"), CkArredondar->isChecked());
    // Runs on every way out, including an exception from the print call below.
    auto fecha = qScopeGuard([] { DM->MAT.Close(); });
    ImprimirReceitaProduto10(*this);
}

void TFrmAux_Receita::BtnFecharClick()
{
    setModalResult(ui::mrCancel);
}

void TFrmAux_Receita::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // Only a key that the button table does not take reaches the base form.
    if (!VXTeclaBotao(key, {{Qt::Key_Escape, BtnFechar}, {Qt::Key_F2, BtnRelatorio}}))
        TVXFormTitulada::FormKeyDown(key, shift);
}
