/*
 * Writes the products now loaded in DM->PRO to a text file the user names, one line of four values
 * each, every value followed by "|". GerarArquivoTerminalConsulta walks the data set and
 * LinhaTerminalConsulta formats the row its cursor is on, so the cursor must stand on a record
 * whenever the latter is called.
 */
#include "terminalconsulta.h"

#include "dm.h"
#include "exportacao_comum.h"
#include "vx_dialog.h"
#include "vx_trataerros.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/strutils.h"

#include <QStringList>

namespace vxterminal {

namespace {

// A value of a line: the separator, and a line break, inside it would split
// the terminal's fields, so they become a slash and a blank.
QString valorTerminal(const vxdb::DataSet &pro, const char *campo)
{
    QString v = exportacao::Texto(pro, campo);
    v.replace(QLatin1Char('|'), QLatin1Char('/'));
    // The pair is replaced before the single characters, so a Windows line break gives one blank
    // and not two: "A|B", CR LF, "C" becomes "A/B C".
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

} // namespace

QString LinhaTerminalConsulta()
{
    const vxdb::DataSet &pro = DM->PRO;
    const vxdb::Field &fim = pro.FieldByName(QStringLiteral("PRO_DATAPROMO"));
    // Without a date, or outside the promotion, the value is "0" and not blank, as in
    // "123|CAFE|10|0|".
    const QString promocao =
        !fim.IsNull() && exportacao::EmPromocao(fim.AsDate())
            ? rtl::FloatToStr(pro.FieldByName(QStringLiteral("PRO_VALORPROMO")).AsCurrency().toDouble())
            : QStringLiteral("0");
    return valorTerminal(pro, "PRO_CODBARRAS") + QLatin1Char('|') + valorTerminal(pro, "PRO_NOME") +
           QLatin1Char('|') +
           rtl::FloatToStr(pro.FieldByName(QStringLiteral("PRO_VALOR1")).AsCurrency().toDouble()) +
           QLatin1Char('|') + promocao + QLatin1Char('|');
}

void GerarArquivoTerminalConsulta()
{
    TraceExec("TDM.GerarArquivoTerminalConsulta", "TERMCONSULTA", 1);
    vxdb::DataSet &pro = DM->PRO;
    if (!pro.Active() || pro.IsEmpty() || pro.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger() == 0) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("Nenhum produto selecionado, faça uma pesquisa antes!"));
        return;
    }
    const QString arquivo =
        DialogSaveFile(QStringLiteral("*.txt"), QStringLiteral("Arquivo de Texto"), QString());
    if (arquivo.trimmed().isEmpty())
        return;
    QStringList linhas;
    {
        // Bound controls stay still during the walk and are released at the end of this block,
        // before the file is written.
        vxdb::ControlsDisabled suspensos(pro);
        for (pro.First(); !pro.Eof(); pro.Next())
            linhas << LinhaTerminalConsulta();
    }
    exportacao::GravarLinhas(arquivo, linhas);
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Arquivo gerado com sucesso!"));
}

} // namespace vxterminal
