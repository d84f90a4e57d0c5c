/*
 * Builds the two event printouts, correction letter and number voiding, as report objects made
 * only from the values handed in. The layout is absolute: small helpers place labels, boxes and
 * memos on a band at given coordinates and return the next free position, a left edge for a box in
 * a row and a top for a whole block. Each builder walks down one title band with a running top,
 * sets the band's height from where the last memo starts, and then adds the closing summary band.
 * A change in one height therefore has to be matched in the step added to the top after it.
 */
#include "relatorios_eventos.h"

#include "radudfeutil.h"

#include "platform/report/barcode.h"
#include "platform/report/report.h"

using namespace vxreport;

namespace {

QString rtx(const char *s)
{
    return QString::fromUtf8(s);
}

// Full width of the page content. The last box of a row takes kLargura minus the current x, so
// rows end at the same right edge: after boxes of 430 and 160 the last one gets 128.
constexpr double kLargura = 718;

// The height follows the font size plus 6, so a text of size 8 takes 14. The label is returned so
// that a caller can give it a name.
Label *rel_rotulo(Band *b, double left, double top, double width, const QString &texto, double tamanho = 8,
                  bool negrito = false, Alignment alinhamento = Alignment::Left)
{
    Label *l = b->add<Label>();
    l->left = left;
    l->top = top;
    l->width = width;
    l->height = tamanho + 6;
    l->caption = texto;
    l->font = reportFont(rtx("Arial"), tamanho, negrito);
    l->alignment = alinhamento;
    return l;
}

void rel_quadro(Band *b, double left, double top, double width, double height)
{
    Draw *d = b->add<Draw>();
    d->shape = Draw::Rectangle;
    d->left = left;
    d->top = top;
    d->width = width;
    d->height = height;
}

// The height is only the starting one, since autoStretch is set for longer texts.
Memo *rel_memo(Band *b, double left, double top, double width, double height, const QString &texto)
{
    Memo *m = b->add<Memo>();
    m->left = left;
    m->top = top;
    m->width = width;
    m->height = height;
    m->lines = texto;
    m->font = reportFont(rtx("Arial"), 8);
    m->autoStretch = true;
    return m;
}

// A caption over its value inside a box.
double rel_campo(Band *b, double left, double top, double width, const char *titulo, const QString &valor)
{
    // Inside the 30 of the box the caption runs from 2 to 14 and the value from 13 to 27; both are
    // inset by 3 on each side, hence the width less 6.
    rel_quadro(b, left, top, width, 30);
    rel_rotulo(b, left + 3, top + 2, width - 6, rtx(titulo), 6);
    rel_rotulo(b, left + 3, top + 13, width - 6, valor, 8, true);
    // The right edge serves as the left of the next box, so neighbours share a border.
    return left + width;
}

// The issuer's or the recipient's block; returns the next free top.
double rel_parte(Band *b, double top, const char *titulo, const TParteImpressa &p, const char *rotuloCNPJ)
{
    rel_rotulo(b, 0, top, kLargura, rtx(titulo), 9, true);
    top += 16;
    double x = rel_campo(b, 0, top, 430, "NOME / RAZÃO SOCIAL", p.nome);
    x = rel_campo(b, x, top, 160, rotuloCNPJ, p.cnpj);
    rel_campo(b, x, top, kLargura - x, "INSCRIÇÃO ESTADUAL", p.ie);
    top += 30;
    x = rel_campo(b, 0, top, 330, "ENDEREÇO", p.endereco);
    x = rel_campo(b, x, top, 160, "BAIRRO", p.bairro);
    rel_campo(b, x, top, kLargura - x, "CEP", p.cep);
    top += 30;
    x = rel_campo(b, 0, top, 430, "MUNICÍPIO", p.municipio);
    rel_campo(b, x, top, kLargura - x, "FONE / FAX", p.fone);
    // The last row's 30 plus a gap of 6. The whole block takes 16 + 30 + 30 + 36 = 112.
    return top + 36;
}

double rel_cabecalho(Band *b, const QString &titulo)
{
    rel_rotulo(b, 0, 0, kLargura, titulo, 12, true, Alignment::Center);
    rel_rotulo(b, 0, 20, kLargura,
               rtx("Não possui valor fiscal, simples representação do fato indicado abaixo."), 8, false,
               Alignment::Center);
    rel_rotulo(b, 0, 34, kLargura, rtx("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."), 8, false,
               Alignment::Center);
    // The third line starts at 34 and is 14 high, which leaves a gap of 6.
    return 54;
}

QString rel_ambiente(bool homologacao)
{
    return homologacao ? rtx("Homologação") : rtx("Produção");
}

void rel_rodape(Report &r, const QString &condicoes)
{
    Band *s = r.addBand(BandType::Summary, 60);
    double top = 0;
    // Null, not empty, is what drops the block: an empty but non-null text still prints the
    // heading over an empty memo.
    if (!condicoes.isNull()) {
        rel_rotulo(s, 0, 0, kLargura, rtx("CONDIÇÕES DE USO"), 9, true);
        Memo *m = rel_memo(s, 0, 16, kLargura, 40, condicoes);
        m->name = rtx("qrmCondicoes");
        top = 60;
    }
    SystemInfo *agora = s->add<SystemInfo>();
    agora->left = 0;
    agora->top = top;
    agora->width = kLargura;
    agora->height = 14;
    agora->info = SystemInfo::DateTime;
    agora->prefix = rtx("DATA E HORA DA IMPRESSÃO: ");
    agora->font = reportFont(rtx("Arial"), 7);
    // Replaces the provisional 60: the band ends at 76 with the conditions and at 16 with the
    // print time alone.
    s->height = top + 16;
}

} // namespace

QString EnderecoImpresso(const QString &rua, const QString &numero, const QString &complemento)
{
    // Without a street the number and complement are dropped too. With a street, a blank part is
    // skipped together with its comma.
    if (rua.trimmed().isEmpty())
        return QString();
    QString r = rua;
    if (!numero.trimmed().isEmpty())
        r += rtx(", ") + numero;
    if (!complemento.trimmed().isEmpty())
        r += rtx(", ") + complemento;
    return r;
}

QString CEPImpresso(int cep)
{
    // Padding to eight digits keeps leading zeros: 1001000 becomes "01001000" and prints as
    // "01.001.000".
    const QString d = QStringLiteral("%1").arg(cep, 8, 10, QLatin1Char('0'));
    return d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5);
}

// The caller owns the report returned. The values are copied into the controls, so the structure
// need not outlive the call.
std::unique_ptr<Report> RlCartaCorrecao(const TCartaImpressa &c)
{
    auto r = std::make_unique<Report>();
    r->title = rtx("CARTA DE CORREÇÃO ELETRÔNICA");
    Band *b = r->addBand(BandType::Title, 700);
    double top = rel_cabecalho(b, rtx("CARTA DE CORREÇÃO ELETRÔNICA"));

    // Only model 65 gets the consumer note's heading; any other value prints as NF-e.
    rel_rotulo(b, 0, top, kLargura,
               c.modelo == 65 ? rtx("NOTA FISCAL DE CONSUMIDOR ELETRÔNICA - NFC-e")
                              : rtx("NOTA FISCAL ELETRÔNICA - NF-e"),
               10, true)
        ->name = rtx("lblModelo");
    top += 18;
    double x = rel_campo(b, 0, top, 80, "MODELO", QString::number(c.modelo));
    x = rel_campo(b, x, top, 80, "SÉRIE", QStringLiteral("%1").arg(c.serie, 3, 10, QLatin1Char('0')));
    // Padded to nine digits and cut in threes: 1234 prints as "000.001.234".
    const QString numero = QStringLiteral("%1").arg(c.numero, 9, 10, QLatin1Char('0'));
    x = rel_campo(b, x, top, 160, "NÚMERO",
                  numero.left(3) + rtx(".") + numero.mid(3, 3) + rtx(".") + numero.mid(6));
    // An invalid date formats as empty text, leaving the box with its caption alone.
    rel_campo(b, x, top, kLargura - x, "DATA E HORA DE EMISSÃO",
              c.emissao.toString(rtx("dd/MM/yyyy - hh:mm:ss")));
    top += 34;
    rel_rotulo(b, 0, top, 300, rtx("Chave de acesso"), 6);
    rel_rotulo(b, 0, top + 10, 420, FormatarChaveAcesso(c.chave), 9, true)->name = rtx("qrlChave");
    Barcode *barras = b->add<Barcode>();
    barras->name = rtx("rlbCodigoBarrasFS");
    // Code 128 set C encodes digits in pairs, so the key must be digits only and even in count;
    // the 44 digits make 22 pairs.
    barras->symbology = BarcodeKind::Code128C;
    barras->caption = c.chave;
    barras->left = 0;
    barras->top = top + 26;
    barras->height = 40;
    barras->moduleWidth = 1;
    top += 76;

    top = rel_parte(b, top, "EMITENTE", c.emitente, "CNPJ");
    // Worked on as a copy because the input is const; only the name gets a substitute, the other
    // fields print as they came.
    TParteImpressa dest = c.destinatario;
    if (dest.nome.trimmed().isEmpty())
        dest.nome = rtx("CONSUMIDOR NÃO IDENTIFICADO");
    top = rel_parte(b, top, "DESTINATÁRIO / REMETENTE", dest, "CNPJ / CPF");

    rel_rotulo(b, 0, top, kLargura, rtx("CARTA DE CORREÇÃO ELETRÔNICA"), 10, true);
    top += 18;
    x = rel_campo(b, 0, top, 80, "ÓRGÃO:", c.orgao);
    x = rel_campo(b, x, top, 110, "AMBIENTE", rel_ambiente(c.homologacao));
    x = rel_campo(b, x, top, 230, "N° PROTOCOLO", c.protocolo);
    rel_campo(b, x, top, kLargura - x, "SEQUÊNCIA DO EVENTO", QString::number(c.sequencia));
    top += 30;
    rel_campo(b, 0, top, kLargura, "STATUS", c.status);
    top += 36;
    rel_rotulo(b, 0, top, kLargura, rtx("CORREÇÃO"), 9, true);
    rel_memo(b, 0, top + 16, kLargura, 60, c.correcao)->name = rtx("qrmCorrecao");
    // The memo starts 16 below the heading and is 60 high, so 80 leaves 4 spare.
    b->height = top + 80;

    rel_rodape(*r, c.condicoes);
    return r;
}

std::unique_ptr<Report> RlNotaInutiliza(const TInutilizacaoImpressa &i)
{
    auto r = std::make_unique<Report>();
    r->title = rtx("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E");
    Band *b = r->addBand(BandType::Title, 500);
    double top = rel_cabecalho(b, rtx("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"));
    top = rel_parte(b, top, "EMITENTE", i.emitente, "CNPJ");

    rel_rotulo(b, 0, top, kLargura, rtx("INUTILIZAÇÃO DE NUMERAÇÃO"), 10, true);
    top += 18;
    double x = rel_campo(b, 0, top, 80, "ORGÃO", i.orgao);
    x = rel_campo(b, x, top, 110, "AMBIENTE", rel_ambiente(i.homologacao));
    x = rel_campo(b, x, top, 60, "ANO", QString::number(i.ano));
    x = rel_campo(b, x, top, 70, "MODELO", QString::number(i.modelo));
    x = rel_campo(b, x, top, 60, "SÉRIE", QString::number(i.serie));
    // The range prints unpadded and with both ends named, "de 7 até 9"; a single number shows the
    // same value twice.
    rel_campo(b, x, top, kLargura - x, "NÚMERAÇÃO INUTILIZADA",
              rtx("de ") + QString::number(i.inicio) + rtx(" até ") + QString::number(i.fim));
    top += 30;
    x = rel_campo(b, 0, top, 330, "N° PROTOCOLO - DATA/HORA RECEBIMENTO", i.protocolo);
    rel_campo(b, x, top, kLargura - x, "STATUS", i.status);
    top += 36;
    rel_rotulo(b, 0, top, kLargura, rtx("JUSTIFICATIVA"), 9, true);
    rel_memo(b, 0, top + 16, kLargura, 40, i.justificativa);
    b->height = top + 60;

    // The null text leaves the conditions block out, so the footer holds only the print time.
    rel_rodape(*r, QString());
    return r;
}
