/*
 * Prints a payment receipt as a sheet built with the montarel_ calls or as text on the receipt
 * printer. recibo_imprimir picks the form, and frasesRecibo reads the wording through
 * recibo_lerconfig in the variant that form needs. The phrases given to folhaRecibo must therefore
 * come from frasesRecibo(false), and those given to cupomRecibo from frasesRecibo(true). Both join
 * phrases, the caller's data and the amount, and let comExtenso decide whether the amount is also
 * written in words.
 */
#include "recibo.h"

#include "formrecibo.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "vx_dadosbase.h"
#include "vx_inifile.h"
#include "vx_relcupom.h"
#include "vx_relmontado.h"
#include "vx_string.h"
#include "vx_trataerros.h"

namespace {

const QString kArialRecibo = QStringLiteral("Arial");
// The phrase after which the amount is also written in words.
const QString kImportanciaExtenso = QStringLiteral("A IMPORTÂNCIA DE");

struct TFrasesRecibo
{
    QString titulo, reciboDe, importancia, referente, clareza, documento;
};

// The phrases in their receipt-printer form (cupom) or their sheet form.
TFrasesRecibo frasesRecibo(bool cupom)
{
    TFrasesRecibo f;
    recibo_lerconfig(QStringLiteral("titulo"), QStringLiteral("RECIBO"), false, false, f.titulo);
    recibo_lerconfig(QStringLiteral("recibo_de"), QStringLiteral("recebi(emos) de"), true, cupom, f.reciboDe);
    // On the receipt printer this phrase opens a line of its own, so the default becomes "A
    // importância de: ". On the sheet it continues a sentence and stays "a importância de". The
    // "referente" phrase follows the same rule.
    recibo_lerconfig(QStringLiteral("importancia"), QStringLiteral("a importância de"), cupom, cupom,
                     f.importancia);
    recibo_lerconfig(QStringLiteral("referente"), QStringLiteral("referente a"), cupom, cupom, f.referente);
    recibo_lerconfig(QStringLiteral("clareza"), QStringLiteral("para maior clareza, firmo o presente"), true,
                     false, f.clareza);
    // This phrase gets its ": " in both forms, because both put the document number straight after
    // it.
    recibo_lerconfig(QStringLiteral("documento"), QStringLiteral("CPF/CNPJ"), false, true, f.documento);
    return f;
}

// Whether the amount phrase asks for the amount in words: exactly the
// default phrase, in any case, once the ": " of the receipt form is taken off.
bool comExtenso(QString importancia, bool cupom)
{
    // For example "A importância de: " loses its last two characters and matches in upper case.
    // Any other wording, even one extra space, leaves the words out.
    if (cupom && importancia.endsWith(QStringLiteral(": ")))
        importancia.chop(2);
    return importancia.toUpper() == kImportanciaExtenso;
}

QString dataLonga(const QDate &data)
{
    return rtl::FormatDateTime(QStringLiteral("dddddd"), data).toUpper();
}

// A phrase followed by a space, nothing for a blank phrase.
QString frase(const QString &texto)
{
    return texto.trimmed().isEmpty() ? QString() : texto + QLatin1Char(' ');
}

void folhaRecibo(const TFrasesRecibo &f, const QString &emitente, const QString &documento,
                 const QString &cidade, const QString &pagador, const QString &referente, const QDate &data,
                 rtl::Currency valor, bool meiaFolha)
{
    TraceExec("VX_RELRECIBO.recibo_imprimir", "RELREC02");
    const QString moeda = rtl::CurrencyText(valor.toDouble(), 2);
    montarel_start(f.titulo, QString(), meiaFolha, QStringLiteral("Valor: ") + moeda, false);
    // With the default phrases this reads "Recebi(emos) de", payer, "a importância de", amount,
    // amount in words, "referente a", reason, all in one paragraph.
    QString texto = frase(f.reciboDe) + pagador + QLatin1Char(' ') + frase(f.importancia) + moeda;
    // Both branches end in a space, which keeps the next phrase apart from the amount.
    if (comExtenso(f.importancia, false))
        texto += QStringLiteral(" (") + Extenso(valor.toDouble(), true) + QStringLiteral(") ");
    else
        texto += QLatin1Char(' ');
    texto += frase(f.referente) + referente;
    montarel_setfont(kArialRecibo, 11, false, true);
    montarel_creatememo(texto, true, true, 20, 0, 20, false, false, 0);
    montarel_setfont(kArialRecibo, 11, false, false);
    montarel_createlabel(f.clareza, true, 20, 0, 10, false, false, 0);
    montarel_setfont(kArialRecibo, 11, true, false);
    montarel_createlabel(cidade + QStringLiteral(", ") + dataLonga(data), true, 20, 0, 10, false, false, 0);
    montarel_setfont(kArialRecibo, 9, true, false);
    // Without a document number the last argument is empty, so that the label is not printed with
    // nothing after it.
    montarel_createassina(emitente, true, 0, 390, 50, true, false, false,
                          documento.isEmpty() ? QString() : f.documento + documento);
    montarel_end(true, QString());
}

void cupomRecibo(const TFrasesRecibo &f, const QString &emitente, const QString &documento,
                 const QString &cidade, const QString &pagador, const QString &referente, const QDate &data,
                 rtl::Currency valor)
{
    TraceExec("VX_RELRECIBO.recibo_imprimir", "RELREC03");
    // No space is added here: a filled phrase already ends in ": ", and a blank one leaves the
    // amount at the start of the line.
    QString valorTexto = f.importancia + rtl::CurrencyText(valor.toDouble(), 2);
    if (comExtenso(f.importancia, true))
        valorTexto += QStringLiteral(" (") + Extenso(valor.toDouble(), true) + QLatin1Char(')');
    // Each copy runs its own cupom_start and cupom_end.
    cupom_start();
    cupom_linetrace();
    cupom_font(15, kArialRecibo, fsNegrito, QColor(0, 0, 0));
    cupom_text(dados_cabecalho1, 2);
    cupom_text(f.titulo, 2);
    cupom_fontformatos(2);
    cupom_linetrace();
    cupom_linejump(1);
    cupom_text(f.reciboDe + pagador, 0);
    cupom_linejump(1);
    cupom_text(valorTexto, 0);
    cupom_linejump(1);
    cupom_text(f.referente + referente, 0);
    cupom_linejump(1);
    cupom_linetrace();
    cupom_linejump(1);
    cupom_text(f.clareza, 0);
    cupom_linejump(1);
    cupom_text(cidade + QStringLiteral(", ") + dataLonga(data), 0);
    cupom_assina(emitente, false);
    if (!documento.isEmpty())
        cupom_text(f.documento + documento, 2);
    cupom_linejump(2);
    cupom_end(false, false, QString());
}

} // namespace

void recibo_lerconfig(const QString &chave, const QString &padrao, bool maiuscula, bool doisPontos,
                      QString &texto)
{
    texto =
        LoadConfigFile(GetDirConfig(QStringLiteral("recibo.ini")), QStringLiteral("recibo"), chave, padrao)
            .toString();
    // A blank phrase is returned as it is. Without this return it would gain ": " and print as a
    // stray colon.
    if (texto.trimmed().isEmpty())
        return;
    // Only the first character changes, so capitals further on in a customised phrase are kept.
    if (maiuscula)
        texto = texto.left(1).toUpper() + texto.mid(1);
    if (doisPontos)
        texto += QStringLiteral(": ");
}

void recibo_imprimir(const QString &emitente, const QString &documento, const QString &cidade,
                     const QString &pagador, const QString &referente, const QDate &data, rtl::Currency valor,
                     bool cupom, int vias, bool meiaFolha)
{
    TraceExec("VX_RELRECIBO.recibo_imprimir", "RELREC01");
    // The sheet form prints once and does not look at vias.
    if (!cupom) {
        folhaRecibo(frasesRecibo(false), emitente, documento, cidade, pagador, referente, data, valor,
                    meiaFolha);
        return;
    }
    // An unconfigured receipt printer brings up its settings first; if that call returns false,
    // nothing is printed.
    if (!CupomConfigurado && !cupom_editconfigs(true, true, QStringLiteral("VXCUPOM")))
        return;
    // Read once before the loop, so that all copies carry the same wording.
    const TFrasesRecibo f = frasesRecibo(true);
    for (int i = 0; i < vias; ++i)
        cupomRecibo(f, emitente, documento, cidade, pagador, referente, data, valor);
}

void recibo_manual()
{
    TraceExec("VX_RELRECIBO.recibo_manual", "RELREC04");
    TFrmReciboEdit f;
    f.ShowModal();
}
