/*
 * Gives the printers of the note their common ground: the link with the TRADuNFe component, the
 * refusal of prints a concrete printer does not provide, and the texts that go into the printed
 * fields. ImprimirDANFECancelado is the one print written here, and it relies on the derived
 * ImprimirDANFE. The text methods build on each other: the product description joins the name with
 * the additional information and the order, which bring their own leading separator or come empty.
 * They read public settings of the printer, so the same note can give different texts.
 */
#include "radudfedanfereport.h"

#include "dfenfe.h"
#include "dfeutil.h"
#include "radudfeligacao.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"

#include <QDateTime>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

QString TRADuDFeDANFeReport::DocumentoFormatado(const QString &documento)
{
    // The mask follows the number of digits: a number that comes formatted
    // already (as issuing copies it from the database) prints the same.
    const QString doc = dfeutil::SomenteDigitos(documento);
    // Fourteen digits take the CNPJ mask: 12345678000195 prints as 12.345.678/0001-95.
    if (doc.size() == 14)
        return doc.left(2) + QLatin1Char('.') + doc.mid(2, 3) + QLatin1Char('.') + doc.mid(5, 3) +
               QLatin1Char('/') + doc.mid(8, 4) + QLatin1Char('-') + doc.mid(12, 2);
    // Eleven digits take the CPF mask: 12345678909 prints as 123.456.789-09.
    if (doc.size() == 11)
        return doc.left(3) + QLatin1Char('.') + doc.mid(3, 3) + QLatin1Char('.') + doc.mid(6, 3) +
               QLatin1Char('-') + doc.mid(9, 2);
    // With any other number of digits the text goes back as it was received, not reduced to
    // digits.
    return documento;
}

TRADuDFeDANFeReport::TRADuDFeDANFeReport(QObject *AOwner) : TRADuDFeReport(AOwner) {}

TRADuNFe *TRADuDFeDANFeReport::RADuNFe() const
{
    // Null while no component is linked; GetSeparadorPathPDF relies on that to leave the path
    // alone.
    return m_radunfe.data();
}

TRADuDFeDANFeReport::~TRADuDFeDANFeReport()
{
    // The component must not keep pointing at a printer that is gone.
    radudfeligacao::Desligar(this, m_radunfe, &TRADuNFe::DANFE, &TRADuNFe::limparLigacaoDANFE);
}

void TRADuDFeDANFeReport::setRADuNFe(QObject *AValue)
{
    // The cast gives null both for a null argument and for an object of another type. Only the
    // second raises, and it does so before the existing link is touched; null goes on to Ligar as
    // "no component".
    auto *nfe = dynamic_cast<TRADuNFe *>(AValue);
    if (AValue && !nfe)
        throw ERADuNFeException(QStringLiteral("RADuDANFE.NFE deve ser do tipo TRADuNFe"));
    radudfeligacao::Ligar(this, m_radunfe, nfe, &TRADuNFe::DANFE, &TRADuNFe::SetDANFE);
}

void TRADuDFeDANFeReport::SetTipoDANFE(TdfeTipoImpressao AValue)
{
    if (AValue != m_tipoDANFE)
        m_tipoDANFE = AValue;
}

// ---------------------------------------------------------------------------
// Printing: the concrete printer provides it

QString TRADuDFeDANFeReport::NomeClasse() const
{
    // typeid of the object, not of the class, gives the concrete printer in use, which is what the
    // error must name.
    const char *interno = typeid(*this).name();
    int status = 0;
    // The readable name is allocated with malloc by the runtime, hence std::free as the deleter.
    // If the conversion fails, the raw type name is used.
    std::unique_ptr<char, void (*)(void *)> legivel(abi::__cxa_demangle(interno, nullptr, nullptr, &status),
                                                    std::free);
    return QString::fromLatin1(status == 0 && legivel ? legivel.get() : interno);
}

void TRADuDFeDANFeReport::NaoImplementado(const QString &AOperacao) const
{
    // Raised rather than ignored, so a caller never takes a missing print for a finished one.
    throw ERADuNFeException(AOperacao + QStringLiteral(" não implementado em: ") + NomeClasse());
}

// A printer that overrides this one also gains the cancelled print, which calls it.
void TRADuDFeDANFeReport::ImprimirDANFE(TNFe *)
{
    NaoImplementado(QStringLiteral("ImprimirDANFE"));
}

void TRADuDFeDANFeReport::ImprimirDANFECancelado(TNFe *NFE)
{
    // Restored on every path, so that the next print of an authorised note
    // never carries the cancelled marks.
    struct Restaurar
    {
        // A reference to the member itself, so the destructor changes the printer and not a copy.
        // It sets false, not the earlier value, so a Cancelada turned on by the caller is off
        // after the print.
        bool &cancelada;
        ~Restaurar() { cancelada = false; }
    } restaurar{Cancelada};
    Cancelada = true;
    ImprimirDANFE(NFE);
}

void TRADuDFeDANFeReport::ImprimirDANFEResumido(TNFe *)
{
    NaoImplementado(QStringLiteral("ImprimirDANFEResumido"));
}

void TRADuDFeDANFeReport::ImprimirDANFEPDF(TNFe *)
{
    NaoImplementado(QStringLiteral("ImprimirDANFEPDF"));
}

// The stream overloads report the same operation name as those without a stream.
void TRADuDFeDANFeReport::ImprimirDANFEPDF(QIODevice *, TNFe *)
{
    NaoImplementado(QStringLiteral("ImprimirDANFEPDF"));
}

void TRADuDFeDANFeReport::ImprimirDANFEResumidoPDF(TNFe *)
{
    NaoImplementado(QStringLiteral("ImprimirDANFEResumidoPDF"));
}

void TRADuDFeDANFeReport::ImprimirDANFEResumidoPDF(QIODevice *, TNFe *)
{
    NaoImplementado(QStringLiteral("ImprimirDANFEResumidoPDF"));
}

void TRADuDFeDANFeReport::ImprimirEVENTO(TNFe *)
{
    NaoImplementado(QStringLiteral("ImprimirEVENTO"));
}

void TRADuDFeDANFeReport::ImprimirEVENTOPDF(TNFe *)
{
    NaoImplementado(QStringLiteral("ImprimirEVENTOPDF"));
}

void TRADuDFeDANFeReport::ImprimirEVENTOPDF(QIODevice *, TNFe *)
{
    NaoImplementado(QStringLiteral("ImprimirEVENTOPDF"));
}

void TRADuDFeDANFeReport::ImprimirINUTILIZACAO(TNFe *)
{
    NaoImplementado(QStringLiteral("ImprimirINUTILIZACAO"));
}

void TRADuDFeDANFeReport::ImprimirINUTILIZACAOPDF(TNFe *)
{
    NaoImplementado(QStringLiteral("ImprimirINUTILIZACAOPDF"));
}

void TRADuDFeDANFeReport::ImprimirINUTILIZACAOPDF(QIODevice *, TNFe *)
{
    NaoImplementado(QStringLiteral("ImprimirINUTILIZACAOPDF"));
}

// ---------------------------------------------------------------------------
// Texts

bool TRADuDFeDANFeReport::ItemValido(const TNFe &ANFe, int AItem)
{
    // Guards the access to Det in the item texts: with 3 items, 0 to 2 pass, while -1 and 3 make
    // those texts empty.
    return AItem >= 0 && AItem < ANFe.Det.Count();
}

QString TRADuDFeDANFeReport::SeparadorDetalhamentos()
{
    // Takes the place of each semicolon in the item details, so it also decides whether they
    // spread over several lines.
    return QuebraLinhaEmDetalhamentos ? QStringLiteral("\n") : QStringLiteral(" - ");
}

QString TRADuDFeDANFeReport::CodigoProdutoImpresso(const QString &cEAN, const QString &cProd)
{
    const QString gtin = cEAN.trimmed();
    // "SEM GTIN" is the text a note carries for a product without a barcode; it must not be
    // printed as a code, so the product's own code is used.
    if (!ImprimeCodigoEan || gtin.isEmpty() || gtin == QLatin1String("SEM GTIN"))
        return cProd.trimmed();
    return gtin;
}

QString TRADuDFeDANFeReport::NomeImpresso(const QString &xNome, const QString &xFant)
{
    // A note without a trade name falls back to the registered name, so the field is not left
    // blank by the setting.
    return ImprimeNomeFantasia && !xFant.isEmpty() ? xFant : xNome;
}

QString TRADuDFeDANFeReport::UnidadesImpressas(const QString &uCom, const QString &uTrib)
{
    QString texto = uCom.trimmed();
    // The taxable unit goes on a second line, in step with the second line of the quantities and
    // unit values, though those depend on the number being above zero.
    if (!uTrib.trimmed().isEmpty())
        texto += QLatin1Char('\n') + uTrib.trimmed();
    return texto;
}

QString TRADuDFeDANFeReport::QuantidadesImpressas(double qCom, double qTrib)
{
    QString texto = FormatarQuantidade(qCom);
    // A zero or negative taxable quantity adds no second line.
    if (qTrib > 0)
        texto += QLatin1Char('\n') + FormatarQuantidade(qTrib);
    return texto;
}

QString TRADuDFeDANFeReport::ValoresUnitariosImpressos(double vUnCom, double vUnTrib)
{
    QString texto = FormatarValorUnitario(vUnCom);
    if (vUnTrib > 0)
        texto += QLatin1Char('\n') + FormatarValorUnitario(vUnTrib);
    return texto;
}

QString TRADuDFeDANFeReport::TextoInfAdFisco(const TNFe &ANFe)
{
    QString texto = ANFe.InfAdic.infAdFisco;
    // With a complementary text the separator comes also after an empty one.
    if (!ANFe.InfAdic.infCpl.isEmpty() && !texto.endsWith(QLatin1Char(';')))
        texto += QStringLiteral("; ");
    return texto;
}

QString TRADuDFeDANFeReport::TextoDocumentoEmitente(const QString &ACNPJCPF)
{
    // Without a document there is no label either.
    if (ACNPJCPF.isEmpty())
        return QString();
    return (ACNPJCPF.size() == 14 ? QStringLiteral(" CNPJ: ") : QStringLiteral(" CPF: ")) +
           DocumentoFormatado(ACNPJCPF);
}

QString TRADuDFeDANFeReport::TextoInfAdProd(const TNFe &ANFe, int AItem)
{
    // Other values of ExibeInforAdicProduto leave the information out of the description.
    if (ExibeInforAdicProduto != infDescricao || !ItemValido(ANFe, AItem))
        return QString();
    const QString sep = SeparadorDetalhamentos();
    QString texto = ANFe.Det.Items(AItem)->infAdProd.trimmed();
    // With line breaks off, "Lote 1;Val 2" ends up as " - Lote 1 - Val 2". The separator in front
    // is added only when there is text, so an item without information leaves no loose dash.
    texto.replace(QLatin1Char(';'), sep);
    return texto.isEmpty() ? texto : sep + texto;
}

QString TRADuDFeDANFeReport::TextoPedidoItem(const TNFe &ANFe, int AItem)
{
    if (!ImprimeXPedNItemPed || !ItemValido(ANFe, AItem))
        return QString();
    const TProd &prod = ANFe.Det.Items(AItem)->Prod;
    // One of the two is enough to print; the other then shows as an empty value.
    if (prod.xPed.isEmpty() && prod.nItemPed.isEmpty())
        return QString();
    // The leading semicolon is there to be replaced: order 10 and item 2 give " - N.Pedido = 10
    // N.Item = 2", or a new line in place of the dash. Semicolons inside xPed or nItemPed are
    // replaced as well.
    QString texto =
        QStringLiteral(";N.Pedido = ") + prod.xPed + QStringLiteral("  N.Item = ") + prod.nItemPed;
    return texto.replace(QLatin1Char(';'), SeparadorDetalhamentos());
}

QString TRADuDFeDANFeReport::TextoInfCpl(const TNFe &ANFe)
{
    return ANFe.InfAdic.infCpl;
}

QString TRADuDFeDANFeReport::TextoObsCont(const TNFe &ANFe)
{
    const TobsContCollection &obs = ANFe.InfAdic.obsCont;
    if (!ImprimeInfContr || obs.Count() == 0)
        return QString();
    QStringList pares;
    for (int i = 0; i < obs.Count(); ++i)
        pares << obs.Items(i)->xCampo + QStringLiteral(": ") + obs.Items(i)->xTexto;
    // Pairs A/1 and B/2 give "A: 1;B: 2; ". The closing separator lets another text follow
    // directly.
    return pares.join(QLatin1Char(';')) + QStringLiteral("; ");
}

QString TRADuDFeDANFeReport::TextoObsFisco(const TNFe &ANFe)
{
    const TobsFiscoCollection &obs = ANFe.InfAdic.obsFisco;
    // Unlike the issuer's observations, these do not depend on ImprimeInfContr.
    if (obs.Count() == 0)
        return QString();
    QStringList pares;
    for (int i = 0; i < obs.Count(); ++i)
        pares << obs.Items(i)->xCampo + QStringLiteral(": ") + obs.Items(i)->xTexto;
    return pares.join(QLatin1Char(';')) + QStringLiteral("; ");
}

QString TRADuDFeDANFeReport::TextoProcessosReferenciados(const TNFe &ANFe)
{
    const TprocRefCollection &proc = ANFe.InfAdic.procRef;
    if (proc.Count() == 0)
        return QString();
    // One entry per process, joined and closed like the observations so that the texts can be
    // chained.
    QStringList linhas;
    for (int i = 0; i < proc.Count(); ++i)
        linhas << QStringLiteral("PROCESSO OU ATO CONCESSÓRIO Nº: ") + proc.Items(i)->nProc +
                      QStringLiteral(" - ORIGEM: ") + IndProcToDescricao(proc.Items(i)->indProc);
    return linhas.join(QLatin1Char(';')) + QStringLiteral("; ");
}

QString TRADuDFeDANFeReport::ValorProdutoImpresso(rtl::Currency vProd, rtl::Currency vDesc)
{
    // With ImprimeTotalLiquido a product of 100 with a discount of 10 prints 90. The subtraction
    // is done in Currency, before the conversion to double, to keep it exact to the decimals.
    return dfeutil::FormatarFloatBR((ImprimeTotalLiquido ? vProd - vDesc : vProd).toDouble());
}

QString TRADuDFeDANFeReport::CodigoSituacaoTributaria(TdfeCRT ACRT, TdfeCSOSN ACSOSN, TdfeCSTICMS ACST)
{
    // Under crt1 the CSOSN is printed, except for these four CST codes, which are printed as CST
    // under every regime: crt1 with cst61 shows the CST.
    if (ACRT != crt1 || ACST == cst02 || ACST == cst15 || ACST == cst53 || ACST == cst61)
        return CSTICMSToStr(ACST);
    return CSOSNToStr(ACSOSN);
}

QString TRADuDFeDANFeReport::ValorTributosItemImpresso(rtl::Currency vTotTrib)
{
    // With the setting off the field shows a formatted zero, not an empty text.
    return dfeutil::FormatarFloatBR(ExibeTotalTributosItem ? vTotTrib.toDouble() : 0.0);
}

QString TRADuDFeDANFeReport::DescricaoProdutoImpressa(const TNFe &ANFe, int AItem)
{
    if (!ItemValido(ANFe, AItem))
        return QString();
    return ANFe.Det.Items(AItem)->Prod.xProd + TextoInfAdProd(ANFe, AItem) + TextoPedidoItem(ANFe, AItem);
}

QString TRADuDFeDANFeReport::GetSeparadorPathPDF(const QString &aPath)
{
    TRADuNFe *nfe = RADuNFe();
    // Without a component or a loaded note there is nothing to derive a folder from, so the path
    // is returned unchanged.
    if (!nfe || nfe->NotasFiscais().Count() == 0)
        return aPath;

    // The first note decides the issuer, date and model, even when several are loaded.
    const TNFe &nota = nfe->NotasFiscais().Items(0).NFe();
    TArquivosConfNFe &arquivos = nfe->Configuracoes().Arquivos();
    // The folder's date is the note's issue date or, with EmissaoPathNFe off, the current time of
    // the component's clock.
    const QDateTime data = arquivos.EmissaoPathNFe ? nota.Ide.dEmi : nfe->Relogio.Agora();
    QString modelo;
    switch (nota.Ide.mod) {
    case 55:
        modelo = QStringLiteral("NFe");
        break;
    case 65:
        modelo = QStringLiteral("NFCe");
        break;
    // A note whose model was not filled in takes the component's model name; a model other than 0,
    // 55 and 65 leaves it empty.
    case 0:
        modelo = nfe->GetNomeModeloDFe();
        break;
    default:
        break;
    }
    // AdicionarLiteral governs only the literal; the model is still passed on its own to GetPath.
    const QString literal = arquivos.AdicionarLiteral ? modelo : QString();
    return arquivos.GetPath(aPath, literal, nota.Emit.CNPJCPF, nota.Emit.IE, data, modelo);
}
