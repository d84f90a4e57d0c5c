/*
 * Builds the Sicredi remittance in CNAB 240 and CNAB 400 as lambdas for the headers, the titles
 * and the trailers, which the shared writer runs. The lambdas share no state: they read BolConfig
 * anew, so a title doesn't depend on what the header lambda did. In CNAB 400 the modality, "A" or
 * "C", shapes the records: with "C" several fields go blank and the payer's city moves to another
 * block. The title's number and its check digit both use the year of the document date, so they
 * have to be given the same date.
 */
#include "vx_boleto_banco_sicredi_748.h"
#include "vx_boleto_febraban240.h"
#include "vx_boleto_layout.h"

#include "raducalcdigito.h"

#include "vx_string.h"
#include "vx_trataerros.h"

#include <array>
#include <cmath>
#include <vector>

namespace vx_boleto_banco_sicredi_748 {

namespace {

// The records of layouts/sicredi_748.cnab.
constexpr vxremessa::TLayoutDoBanco tabela{"sicredi_748"};

using enum vxremessa::TFonte;

namespace febraban240 = vxremessa::febraban240;

using namespace cnab;

// "yyyymmdd" of a day of this era (the moment a file is written).
QString dataAnoMesDiaSicredi(const QDate &data)
{
    // Each part gets its own decimal places: year 2031, month 4 and day 9 make 20310000 + 400 + 9
    // = 20310409.
    return NumeroEmDigitos(data.year() * 10000LL + data.month() * 100 + data.day(), 8);
}

// The year's last two digits, as the "yy" of a date format gives them (empty
// for the empty date).
QString anoEmDoisDigitosSicredi(const QDate &data)
{
    // When DataEmDigitos gives nothing for a date, Qt's own format takes over, and that returns an
    // empty text for an invalid date.
    const QString digitos = DataEmDigitos(data, 2);
    return digitos.isEmpty() ? data.toString(QStringLiteral("yy")) : digitos.right(2);
}

// ---- CNAB 400 records

bool modalidadeASicredi()
{
    // GetModalidade returns either "A" or "C", so false here means "C".
    return GetModalidade() == QLatin1String("A");
}

// The same setting has a code per layout: a bank that issues gives "S" in CNAB 400 and "1" in CNAB
// 240, otherwise "N" and "2". This one tests for "400", while GetAceite and GetCodigoProtesto test
// for "240".
QString GetResponsavelEmissao(const QString &Layout)
{
    TraceExec(QStringLiteral("GetResponsavelEmissao : String"), QStringLiteral("BOLSICREDI100"));
    const bool banco = BolConfig.Conta.BancoEmite;
    if (Layout == QLatin1String("400"))
        return banco ? QStringLiteral("S") : QStringLiteral("N");
    return banco ? QStringLiteral("1") : QStringLiteral("2");
}

constexpr vxremessa::TRastreada<vxremessa::GetTipoInsc> GetTipoInsc{"GetTipoInsc : String", "BOLSICREDI110"};

// Goes into the CNAB 400 detail record, where modality C leaves the position blank.
QString GetTipoCobranca()
{
    TraceExec(QStringLiteral("GetTipoCobranca : String"), QStringLiteral("BOLSICREDI120"));
    return modalidadeASicredi() ? QStringLiteral("0") : QStringLiteral(" ");
}

// Not the same as GetModalidade, though both go into the same record: for the other modality this
// gives a blank, not "C".
QString GetCarteira()
{
    TraceExec(QStringLiteral("GetCarteira : String"), QStringLiteral("BOLSICREDI130"));
    return modalidadeASicredi() ? QStringLiteral("A") : QStringLiteral(" ");
}

// The setting "0" is the accepting one. CNAB 240 is answered before the modality is looked at; in
// CNAB 400 modality C gets a blank whatever the setting says.
QString GetAceite(const QString &Layout)
{
    TraceExec(QStringLiteral("GetAceite : String"), QStringLiteral("BOLSICREDI140"));
    const bool aceite = BolConfig.Titulo.Aceite == QLatin1String("0");
    if (Layout == QLatin1String("240"))
        return aceite ? QStringLiteral("A") : QStringLiteral("N");
    if (!modalidadeASicredi())
        return QStringLiteral(" ");
    return aceite ? QStringLiteral("S") : QStringLiteral("N");
}

// Without interest the code is "3", whereas GetCodigoMulta answers "0" without a fine, so the two
// can't be merged.
QString GetCodigoJuros(bool TemJuros)
{
    TraceExec(QStringLiteral("GetCodigoJuros : String"), QStringLiteral("BOLSICREDI150"));
    return TemJuros ? QStringLiteral("2") : QStringLiteral("3");
}

QString GetCodigoMulta(bool TemMulta)
{
    TraceExec(QStringLiteral("GetCodigoMulta : String"), QStringLiteral("BOLSICREDI160"));
    return TemMulta ? QStringLiteral("2") : QStringLiteral("0");
}

constexpr vxremessa::TRastreada<vxremessa::DataMulta> GetDataMulta{"GetDataMulta : String", "BOLSICREDI170"};

// The title's own discount takes precedence and gives "1". Failing that, a discount in the
// settings gives "2". With neither the result is "1" again, so this code alone doesn't tell
// whether there is a discount.
QString GetCodigoDesconto(int Slot)
{
    TraceExec(QStringLiteral("GetCodigoDesconto : String"), QStringLiteral("BOLSICREDI180"));
    if (BolTitulos.Item(Slot).ValorDesconto != rtl::Currency())
        return QStringLiteral("1");
    return BolConfig.Titulo.ValorDesconto != 0 ? QStringLiteral("2") : QStringLiteral("1");
}

// DataDesconto takes a flag in place of the layout text: true for "240", false for anything else.
QString GetDataDesconto(const QString &Layout, int Slot)
{
    TraceExec(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLSICREDI190"));
    return vxremessa::DataDesconto(Slot, Layout == QLatin1String("240"));
}

constexpr vxremessa::TRastreada<vxremessa::GetValorDesconto> GetValorDesconto{"GetValorDesconto : String",
                                                                              "BOLSICREDI200"};

// Any number of days other than zero counts as protest: "1" against "3" in CNAB 240, "06" against
// "00" in CNAB 400 with modality A. Modality C gets two blanks there, the width of the code they
// replace.
QString GetCodigoProtesto(const QString &Layout)
{
    TraceExec(QStringLiteral("GetCodigoProtesto : String"), QStringLiteral("BOLSICREDI210"));
    const bool protesta = BolConfig.Titulo.DataProtesto != 0;
    if (Layout == QLatin1String("240"))
        return protesta ? QStringLiteral("1") : QStringLiteral("3");
    if (!modalidadeASicredi())
        return vxremessa::Brancos(2);
    return protesta ? QStringLiteral("06") : QStringLiteral("00");
}

// Serves CNAB 400, where modality C leaves the days blank just as GetCodigoProtesto leaves the
// code blank. Segment P calls Dias directly instead, because there the days go out in both
// modalities.
QString GetDiasProtesto()
{
    TraceExec(QStringLiteral("GetDiasProtesto : String"), QStringLiteral("BOLSICREDI220"));
    if (!modalidadeASicredi())
        return vxremessa::Brancos(2);
    return vxremessa::Dias(BolConfig.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
}

// A message line at width 80 without accents.
QString linhaSicredi(int Linha)
{
    // Used for the CNAB 400 message records. Segment R reads its lines at width 40 and passes them
    // on with their accents.
    return RemoveAcento(bol_getlinhainstrucao(Linha, 80));
}

} // namespace

// Blanks around the setting don't count. Empty and "1" give "A"; any other value gives "C".
QString GetModalidade()
{
    TraceExec(QStringLiteral("GetModalidade : String"), QStringLiteral("BOLSICREDI010"));
    const QString modalidade = BolConfig.Conta.Modalidade.trimmed();
    return modalidade.isEmpty() || modalidade == QLatin1String("1") ? QStringLiteral("A")
                                                                    : QStringLiteral("C");
}

QString GetCodigoCedente()
{
    TraceExec(QStringLiteral("GetCodigoCedente : String"), QStringLiteral("BOLSICREDI020"));
    return vxremessa::CodigoCedente();
}

QString GetEspecieDoc(const QString &Layout)
{
    TraceExec(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLSICREDI030"));
    const QString &especie = BolConfig.Titulo.EspecieDoc;
    // The two lists run in parallel: a code starts at the same offset as its name, so it is padded
    // to the name's length, as in "03 " for "DMI". "DR" and its "06" both start at offset 14. A
    // new kind needs an entry of equal width in both lists.
    if (Layout == QLatin1String("240"))
        return vxremessa::EspecieDoc(especie, QStringLiteral("DM|DMI|DS|DSI|DR|LC|NP|NPR|NS|RC|ND|"),
                                     QStringLiteral("03|03 |05|05 |06|07|12|13 |16|17|19|"),
                                     QStringLiteral("99"));
    // The same rule with letters: "DSI" starts at offset 25 and so does its "J", which takes two
    // blanks to match the name.
    return vxremessa::EspecieDoc(especie, QStringLiteral("DMI|DR|NP|NR|NS|RC|LC|ND|DSI|OS|"),
                                 QStringLiteral("A  |B |C |D |E |G |H |I |J  |K |"), QStringLiteral("A"));
}

QString calcula_dv_nossonumero(const QString &Numero, const QDate &Emissao)
{
    TraceExec(QStringLiteral("calcula_dv_nossonumero : String"), QStringLiteral("BOLSICREDI040"));
    const TVXBolConta &c = BolConfig.Conta;
    TRADuCalcDigito calculo;
    calculo.DefinirPadrao();
    // The order of the parts is part of the calculation. Agency "123", its second field "4", code
    // "56789", a document of 2031 and number "42" give "0123", "04", "56789", "31", "2" and
    // "00042" in one row. The beneficiary code goes in as it comes, with no width set here.
    calculo.setDocumento(vxremessa::Numero(c.Agencia, 4) + vxremessa::Numero(c.AgenciaDV, 2) +
                         GetCodigoCedente() + anoEmDoisDigitosSicredi(Emissao) + QLatin1Char('2') +
                         vxremessa::Numero(Numero.right(5), 5));
    // Has to stand between setting the document and reading DigitoFinal, which gives the result of
    // this run.
    calculo.Calcular();
    const int digito = calculo.DigitoFinal();
    // The digit has one position, so a result of 10 or more is written as "0".
    return digito > 9 ? QStringLiteral("0") : QString::number(digito);
}

QString GetNossoNumero(int Slot, const QString &Layout)
{
    TraceExec(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLSICREDI050"));
    const TVXBolDados &t = BolTitulos.Item(Slot);
    // Nine characters: two of the year, "2", five of the number and the digit. Of a longer number
    // the last five characters count: "1234567" goes in as "34567". The date whose year stands in
    // front is also the one given to the digit, which keeps the two consistent.
    const QString nove = anoEmDoisDigitosSicredi(t.DataDocumento) + QLatin1Char('2') +
                         vxremessa::Numero(t.NumeroDocumento.right(5), 5) +
                         calcula_dv_nossonumero(t.NumeroDocumento, t.DataDocumento);
    // The zeros go on the right: "312000428" is followed by eleven of them.
    if (Layout == QLatin1String("240"))
        return nove.leftJustified(20, QLatin1Char('0'));
    return nove;
}

bool CamposObrigatorios()
{
    TraceExec(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLSICREDI001"));
    using enum vxremessa::TExigido;
    // The modality isn't required, since GetModalidade takes an empty one as "A", and the
    // portfolio letter follows from it.
    return vxremessa::Exigidos({CPFCNPJ, Nome, Agencia, AgenciaDV, Codigo, Conta, ContaDV}, GetCodigoCedente);
}

vxremessa::TRemessa240 Partes240(int NumeroRemessa)
{
    using namespace vxremessa;
    TRemessa240 p;
    auto cabecalho = [NumeroRemessa] {
        const TVXBolConfig &c = BolConfig;
        // Shared values first, then this bank's written over them; in the reverse order the shared
        // ones would win.
        std::array<QString, cpFontes> v = ValoresHeader240(NumeroRemessa);
        v[cpTipoInsc] = GetTipoInsc(c.Cedente.CPFCNPJ);
        v[cpCNPJ] = Digitos(c.Cedente.CPFCNPJ);
        v[cpAgencia] = Digitos(c.Conta.Agencia);
        v[cpCodigo] = Digitos(GetCodigoCedente());
        v[cpContaDV] = Digitos(c.Conta.ContaDV);
        return v;
    };
    Headers240(p, tabela("HeaderArquivoSicredi"), tabela("HeaderLoteSicredi"), cabecalho,
               QStringLiteral("BOLSICREDI310"), QStringLiteral("BOLSICREDI320"));
    p.Detalhe = [](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa240.Detalhe"), QStringLiteral("BOLSICREDI330"));
        const TVXBolConfig &c = BolConfig;
        // The setting decides the interest code, but the amount from bol_getvalorjuros goes into
        // the segment either way.
        const bool juros = c.Titulo.ValorJuros != 0;
        std::array<QString, cpFontes> v;
        // The number is taken when the segment is about to be built, here and again for Q and R,
        // so that the sequence follows the order in which they are added.
        v[cpSequencia] = QString::number(R.Proximo());
        v[cpAgencia] = Digitos(c.Conta.Agencia);
        v[cpConta] = Digitos(c.Conta.Conta);
        v[cpContaDV] = Digitos(c.Conta.ContaDV);
        v[cpNossoNumero] = GetNossoNumero(Slot, QStringLiteral("240"));
        v[cpEmissao] = GetResponsavelEmissao(QStringLiteral("240"));
        v[cpNumero] = T.NumeroDocumento;
        v[cpVencimento] = Data8(T.Vencimento);
        v[cpValor] = Dinheiro(T.Valor, 15);
        v[cpEspecie] = GetEspecieDoc(QStringLiteral("240"));
        v[cpAceite] = GetAceite(QStringLiteral("240"));
        v[cpDataDocumento] = Data8(T.DataDocumento);
        v[cpCodigoJuros] = GetCodigoJuros(juros);
        v[cpJuros] = Dinheiro(bol_getvalorjuros(Slot), 15);
        v[cpCodigoDesconto] = GetCodigoDesconto(Slot);
        v[cpDataDesconto] = GetDataDesconto(QStringLiteral("240"), Slot);
        v[cpValorDesconto] = GetValorDesconto(Slot, QStringLiteral("240"));
        v[cpCodigoProtesto] = GetCodigoProtesto(QStringLiteral("240"));
        v[cpDiasProtesto] = Dias(c.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
        R.Adicionar(MontarRegistro(tabela("SegmentoPSicredi"), v));

        const TVXBolPessoa &pg = T.Pagador;
        const auto q = febraban240::ValoresQ(R.Proximo(), GetTipoInsc(pg.CPFCNPJ), pg);
        R.Adicionar(MontarRegistro(tabela("SegmentoQSicredi"), q));

        const bool multa = c.Titulo.ValorMulta != 0;
        // The fine goes in as hundredths in 15 positions: 2.5 gives 250, written as
        // "000000000000250".
        const auto r = febraban240::ValoresR({R.Proximo(), GetCodigoMulta(multa), GetDataMulta(multa, Slot),
                                              Numero(std::llround(c.Titulo.ValorMulta * 100), 15),
                                              bol_getlinhainstrucao(1, 40), bol_getlinhainstrucao(2, 40)});
        R.Adicionar(MontarRegistro(tabela("SegmentoRSicredi"), r));
    };
    febraban240::Trailers(p, tabela("TrailerLoteSicredi"), tabela("TrailerArquivoSicredi"),
                          QStringLiteral("BOLSICREDI340"), QStringLiteral("BOLSICREDI350"));
    return p;
}

vxremessa::TRemessa400 Partes400(int NumeroRemessa)
{
    using namespace vxremessa;
    TRemessa400 p;
    p.Header = [NumeroRemessa] {
        TraceExec(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLSICREDI410"));
        const TVXBolConfig &c = BolConfig;
        std::array<QString, cpFontes> v;
        v[cpCodigo] = GetCodigoCedente();
        v[cpCNPJ] = Digitos(c.Cedente.CPFCNPJ);
        v[cpData] = dataAnoMesDiaSicredi(Agora().date());
        // In this record cpNumero holds the number of the remittance; in the detail record the
        // same index holds the title's document number.
        v[cpNumero] = QString::number(NumeroRemessa);
        return MontarRegistro(tabela("Header400Sicredi"), v);
    };
    p.Detalhe = [](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLSICREDI420"));
        const TVXBolConfig &c = BolConfig;
        const TVXBolPessoa &pg = T.Pagador;
        const bool modalidadeA = modalidadeASicredi();
        const QString emissao = GetResponsavelEmissao(QStringLiteral("400"));
        // Kept in a variable because the message records need it again with modality C.
        const QString nossoNumero = GetNossoNumero(Slot, QStringLiteral("400"));
        std::array<QString, cpFontes> v;
        v[cpModalidade] = GetModalidade();
        v[cpCarteira] = GetCarteira();
        v[cpNossoNumero] = nossoNumero;
        // Both branches make 18 characters, 6 + 8 + 1 + 1 + 2 for modality A and 2 + 13 + 1 + 2
        // for C, with the issuer's letter in a different place. A change to either has to keep
        // that sum.
        v[cpBloco57] = modalidadeA ? Brancos(6) + dataAnoMesDiaSicredi(Agora().date()) + QLatin1Char(' ') +
                                         emissao + QStringLiteral(" B")
                                   : QStringLiteral(" B") + Brancos(13) + emissao + Brancos(2);
        // Two decimal places in four positions: 2.5 gives "0250".
        v[cpMulta] = Numero(std::llround(c.Titulo.ValorMulta * 100), 4);
        v[cpNumero] = T.NumeroDocumento.trimmed();
        v[cpVencimento] = Data6(T.Vencimento);
        v[cpValor] = Dinheiro(T.Valor, 13);
        v[cpEspecie] = GetEspecieDoc(QStringLiteral("400"));
        v[cpAceite] = GetAceite(QStringLiteral("400"));
        v[cpDataDocumento] = Data6(T.DataDocumento);
        v[cpCodigoProtesto] = GetCodigoProtesto(QStringLiteral("400"));
        v[cpDiasProtesto] = GetDiasProtesto();
        v[cpJuros] = Dinheiro(bol_getvalorjuros(Slot), 13);
        v[cpDataDesconto] = GetDataDesconto(QStringLiteral("400"), Slot);
        v[cpValorDesconto] = GetValorDesconto(Slot, QStringLiteral("400"));
        v[cpTipoInsc] = GetTipoInsc(pg.CPFCNPJ);
        v[cpTipoCobranca] = GetTipoCobranca();
        v[cpDocumento] = Digitos(pg.CPFCNPJ);
        v[cpNome] = RemoveAcento(pg.Nome);
        // Modality A puts district and city into the address; with C the city goes into cpBloco335
        // below. The join keeps the comma of an empty part, so with C a street and number without
        // a complement end in a comma.
        const QStringList endereco =
            modalidadeA ? QStringList{pg.EndRua, pg.EndNumero, pg.EndCompl, pg.EndBairro, pg.EndCidade}
                        : QStringList{pg.EndRua, pg.EndNumero, pg.EndCompl};
        v[cpEndereco] = RemoveAcento(endereco.join(QLatin1Char(',')).trimmed());
        v[cpCEP] = Digitos(pg.EndCEP);
        // 60 characters in both branches: 5 + 14 + 41, or 25 + 2 + 5 + 28. The fixed width of the
        // city keeps the state in its place.
        v[cpBloco335] =
            modalidadeA ? Zeros(5) + Brancos(14) + Brancos(41)
                        : Texto(RemoveAcento(pg.EndCidade), 25) + Texto(pg.EndUF, 2) + Zeros(5) + Brancos(28);
        v[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("Detalhe400Sicredi"), v));

        // Lines 1-4 and 5-8 of the message, each record when its first line
        // has text; each line is made once.
        std::array<QString, 8> linhas;
        for (int bloco = 0; bloco < 2; ++bloco) {
            linhas[static_cast<size_t>(bloco * 4)] = linhaSicredi(bloco * 4 + 1);
            if (linhas[static_cast<size_t>(bloco * 4)].trimmed().isEmpty())
                continue;
            // Starts at 1 because the block's first line was already made for the test above.
            for (int k = 1; k < 4; ++k)
                linhas[static_cast<size_t>(bloco * 4 + k)] = linhaSicredi(bloco * 4 + k + 1);
            std::array<QString, cpFontes> m;
            m[cpCodigo] = GetCodigoCedente();
            // With modality C the nine digits of the number fill 10 positions with a zero in
            // front.
            m[cpTitulo] = modalidadeA ? Texto(T.NumeroDocumento, 10) : Numero(nossoNumero, 10);
            m[cpModalidade] = GetModalidade();
            for (int k = 0; k < 4; ++k) {
                m[static_cast<size_t>(cpN1 + 2 * k)] = QString::number(bloco * 4 + k + 1);
                m[static_cast<size_t>(cpL1 + 2 * k)] = linhas[static_cast<size_t>(bloco * 4 + k)];
            }
            m[cpSequencia] = QString::number(R.Proximo());
            R.Adicionar(MontarRegistro(tabela("Mensagem400Sicredi"), m));
        }
    };
    p.Trailer = [](int Sequencia) {
        TraceExec(QStringLiteral("GeraRemessa400.Trailer"), QStringLiteral("BOLSICREDI430"));
        std::array<QString, cpFontes> v;
        v[cpCodigo] = GetCodigoCedente();
        // The number arrives as an argument because the trailer has no TRegistros to ask for the
        // next one.
        v[cpSequencia] = QString::number(Sequencia);
        return MontarRegistro(tabela("Trailer400Sicredi"), v);
    };
    return p;
}

void GeraRemessa240(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa240"), QStringLiteral("BOLSICREDI300"));
    vxremessa::GravarRemessa240(Arquivo, Partes240(NumeroRemessa));
}

void GeraRemessa400(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLSICREDI400"));
    // The date in the header, and in the details with modality A, is that of the moment the writer
    // runs the lambdas, not of the moment Partes400 makes them.
    vxremessa::GravarRemessa400(Arquivo, Partes400(NumeroRemessa));
}

} // namespace vx_boleto_banco_sicredi_748
