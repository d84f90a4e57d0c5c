// The ABRASF 1.x readers of TNFSeR: an RPS as the layout writer writes it,
// and an NFS-e as the providers of the layout return it.
#include "nfsenfser.h"

#include "dfenfecomum.h"
#include "nfsecodigos.h"
#include "nfseconversao.h"
#include "nfsenfse.h"
#include "nfsenfser_linhas.h"
#include "nfsenfsew_abrasfv1.h"

using dfenfecomum::digitos;

// Expects Leitor.Grupo to hold the Valores block already, so callers cut that block just before
// calling. Apart from ValorTotalRecebido, every field is assigned without a test, so an element
// the block lacks replaces whatever an earlier step stored in that field.
void TNFSeR::LerValoresABRASFv1(bool aliquotaCentesimos, bool totalRecebido)
{
    TValores &v = NFSe.Servico.Valores;
    bool ok = false;
    v.ValorServicos = Moeda(QStringLiteral("ValorServicos"));
    v.ValorDeducoes = Moeda(QStringLiteral("ValorDeducoes"));
    // The RPS reader asks for this element and the NFS-e reader does not; without the flag the
    // field keeps the value it had before the call.
    if (totalRecebido)
        v.ValorTotalRecebido = Moeda(QStringLiteral("ValorTotalRecebido"));
    v.ValorPis = Moeda(QStringLiteral("ValorPis"));
    v.ValorCofins = Moeda(QStringLiteral("ValorCofins"));
    v.ValorInss = Moeda(QStringLiteral("ValorInss"));
    v.ValorIr = Moeda(QStringLiteral("ValorIr"));
    v.ValorCsll = Moeda(QStringLiteral("ValorCsll"));
    // The converter gets proNenhum instead of the reader's Provedor, so the code is read by the
    // same table for every provider.
    v.IssRetido = StrToIssRetido(ok, Texto(QStringLiteral("IssRetido")), proNenhum);
    v.ValorIss = Moeda(QStringLiteral("ValorIss"));
    v.OutrasRetencoes = Moeda(QStringLiteral("OutrasRetencoes"));
    v.BaseCalculo = Moeda(QStringLiteral("BaseCalculo"));
    v.Aliquota = Decimal(tcDe3, QStringLiteral("Aliquota"));
    // The model holds the rate as a percentage, while some layouts carry it as a fraction: 0.05 in
    // the text becomes 5 here. Setting the flag for a provider that already sends 5 would store
    // 500.
    if (aliquotaCentesimos)
        v.Aliquota *= 100;
    v.ValorLiquidoNfse = Moeda(QStringLiteral("ValorLiquidoNfse"));
    v.ValorIssRetido = Moeda(QStringLiteral("ValorIssRetido"));
    v.DescontoCondicionado = Moeda(QStringLiteral("DescontoCondicionado"));
    v.DescontoIncondicionado = Moeda(QStringLiteral("DescontoIncondicionado"));
}

// Works down through numbered levels: Rps at 1, InfRps at 2, its groups at 3 and their parts at 4
// and 5. Each successful cut makes that block the current Grupo, and Texto and Moeda search only
// there. A block's own elements must therefore be read before one of its parts is cut.
bool TNFSeR::LerRpsABRASFv1()
{
    // The row of the layout writer steers this reader too, so an RPS is read back under the same
    // rate form and item rule it was written with.
    const nfsenfsew_abrasfv1::TLinhaABRASFv1 &escrita = nfsenfsew_abrasfv1::LinhaDoProvedor(Provedor);
    TNFSe &n = NFSe;
    bool ok = false;

    // InfRps is looked for only once Rps was found, as level 2 is cut from level 1. When either is
    // absent the model stays untouched and the result is still true, so a caller cannot tell an
    // empty read from a full one by the return value.
    if (Leitor.rExtrai(1, QStringLiteral("Rps")).isEmpty() || Leitor.rExtrai(2, QStringLiteral("InfRps")).isEmpty())
        return true;

    // The same element feeds two fields through two readers, one for the date and one for date and
    // time. This and the other direct elements of InfRps are read here because the level 3 cuts
    // below move Grupo away from it.
    n.DataEmissaoRps = LerData(QStringLiteral("DataEmissao"));
    n.DataEmissao = LerDataHora(QStringLiteral("DataEmissao"));
    n.NaturezaOperacao = StrToNaturezaOperacao(ok, Texto(QStringLiteral("NaturezaOperacao")));
    n.RegimeEspecialTributacao =
        StrToRegimeEspecialTributacao(ok, Texto(QStringLiteral("RegimeEspecialTributacao")));
    n.OptanteSimplesNacional = StrToSimNaoNFSe(ok, Texto(QStringLiteral("OptanteSimplesNacional")));
    n.IncentivadorCultural = StrToSimNaoNFSe(ok, Texto(QStringLiteral("IncentivadorCultural")));
    n.Status = StrToStatusRPS(ok, Texto(QStringLiteral("Status")));
    n.OutrasInformacoes = Texto(QStringLiteral("OutrasInformacoes"));

    // Reads from whatever block is current, which lets one body serve both the RPS's own
    // identification and that of the RPS it replaces. Call it only right after a successful cut.
    const auto lerIdentificacao = [&](TIdentificacaoRps &r) {
        r.Numero = Texto(QStringLiteral("Numero"));
        r.Serie = Texto(QStringLiteral("Serie"));
        r.Tipo = StrToTipoRPS(ok, Texto(QStringLiteral("Tipo")));
    };
    if (!Leitor.rExtrai(3, QStringLiteral("IdentificacaoRps")).isEmpty()) {
        lerIdentificacao(n.IdentificacaoRps);
        // The identifier is the digits of the number followed by the series: number 123 with
        // series A gives 123A. It is set here even if the model already had one, whereas the NFS-e
        // reader keeps an existing identifier.
        n.InfID.ID = digitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    }
    if (!Leitor.rExtrai(3, QStringLiteral("RpsSubstituido")).isEmpty())
        lerIdentificacao(n.RpsSubstituido);

    if (!Leitor.rExtrai(3, QStringLiteral("Servico")).isEmpty()) {
        TDadosServico &s = n.Servico;
        s.CodigoCnae = Texto(QStringLiteral("CodigoCnae"));
        s.CodigoTributacaoMunicipio = Texto(QStringLiteral("CodigoTributacaoMunicipio"));
        s.Discriminacao = Texto(QStringLiteral("Discriminacao"));
        s.Descricao.clear();
        s.CodigoMunicipio = Texto(QStringLiteral("MunicipioPrestacaoServico"));
        // The place where the service was rendered wins; the general municipality element is only
        // the fallback. The repair further down runs on whichever was taken, so with both absent
        // the field ends as 00000 and not as an empty text.
        if (s.CodigoMunicipio.isEmpty())
            s.CodigoMunicipio = Texto(QStringLiteral("CodigoMunicipio"));
        // Takes the item code from the service block in Grupo, so it has to run before Valores or
        // ItensServico is cut.
        LerItemListaServico();
        s.CodigoMunicipio = nfsenfser::RepararCodigoMunicipioABRASF(s.CodigoMunicipio);

        if (!Leitor.rExtrai(4, QStringLiteral("Valores")).isEmpty()) {
            // The providers whose writer divides the rate by 100.
            LerValoresABRASFv1(escrita.formaAliquota == nfsenfsew_abrasfv1::TFormaAliquota::Centesimos, true);
        }

        if (escrita.itensServico) {
            // The last argument is the occurrence to cut, counted from 1. With two ItensServico
            // blocks, k = 1 and k = 2 each add an item and the empty result for k = 3 ends the
            // loop. Cutting Valores at level 4 before does no harm, since the Servico block stays
            // at level 3.
            for (int k = 1; !Leitor.rExtrai(4, QStringLiteral("ItensServico"), QString(), k).isEmpty(); ++k) {
                TItemServicoCollectionItem &item = *s.ItemServico.New();
                item.Descricao = Texto(QStringLiteral("Descricao"));
                item.Quantidade = Moeda(QStringLiteral("Quantidade"));
                item.ValorUnitario = Moeda(QStringLiteral("ValorUnitario"));
                item.ValorTotal = Moeda(QStringLiteral("ValorTotal"));
                // An absent total and a written zero are treated alike: a quantity of 3 at 10.50
                // then gives 31.50. A total other than zero is kept as read, even if it differs
                // from the product.
                if (item.ValorTotal == rtl::Currency())
                    item.ValorTotal = item.Quantidade * item.ValorUnitario;
            }
        }
    }

    if (!Leitor.rExtrai(3, QStringLiteral("Prestador")).isEmpty()) {
        n.Prestador.Cnpj = Texto(QStringLiteral("Cnpj"));
        n.Prestador.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipal"));
        // The CNPJ is stored twice, in the RPS's Prestador and in the PrestadorServico data that
        // the NFS-e reader fills; the municipal registration goes to the first only.
        n.PrestadorServico.IdentificacaoPrestador.Cnpj = Texto(QStringLiteral("Cnpj"));
    }

    // The group is accepted under two names. The second is tried only when the first is not found,
    // so the block that matched is the one at level 3 for the cuts below.
    if (!Leitor.rExtrai(3, QStringLiteral("Tomador")).isEmpty() ||
        !Leitor.rExtrai(3, QStringLiteral("TomadorServico")).isEmpty()) {
        TDadosTomador &t = n.Tomador;
        t.RazaoSocial = Texto(QStringLiteral("RazaoSocial"));
        t.IdentificacaoTomador.InscricaoEstadual = Texto(QStringLiteral("InscricaoEstadual"));
        // Name, state registration and address are taken while the whole taker block is current;
        // the identification and contact cuts that follow narrow Grupo to their own part.
        LerEnderecoABRASF(t.Endereco, false);
        // This method does not itself fill the provider's address, so the fallback has an effect
        // only when the model already carried a state there before the read.
        if (t.Endereco.UF.isEmpty())
            t.Endereco.UF = n.PrestadorServico.Endereco.UF;

        if (!Leitor.rExtrai(4, QStringLiteral("IdentificacaoTomador")).isEmpty()) {
            t.IdentificacaoTomador.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipal"));
            if (!Leitor.rExtrai(5, QStringLiteral("CpfCnpj")).isEmpty()) {
                t.IdentificacaoTomador.CpfCnpj = Texto(QStringLiteral("Cpf"));
                if (t.IdentificacaoTomador.CpfCnpj.isEmpty())
                    t.IdentificacaoTomador.CpfCnpj = Texto(QStringLiteral("Cnpj"));
            }
        }
        // Cut from the taker block still held at level 3; the level 4 and 5 cuts made for the
        // identification do not disturb it.
        if (!Leitor.rExtrai(4, QStringLiteral("Contato")).isEmpty()) {
            t.Contato.Telefone = Texto(QStringLiteral("Telefone"));
            t.Contato.Email = Texto(QStringLiteral("Email"));
        }
    }

    if (!Leitor.rExtrai(3, QStringLiteral("IntermediarioServico")).isEmpty()) {
        TIdentificacaoIntermediarioServico &i = n.IntermediarioServico;
        i.RazaoSocial = Texto(QStringLiteral("RazaoSocial"));
        i.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipal"));
        if (!Leitor.rExtrai(4, QStringLiteral("CpfCnpj")).isEmpty()) {
            i.CpfCnpj = Texto(QStringLiteral("Cpf"));
            if (i.CpfCnpj.isEmpty())
                i.CpfCnpj = Texto(QStringLiteral("Cnpj"));
        }
    }

    // The published 1.00 schema spells the group "ContrucaoCivil".
    if (!Leitor.rExtrai(3, QStringLiteral("ConstrucaoCivil")).isEmpty() ||
        !Leitor.rExtrai(3, QStringLiteral("ContrucaoCivil")).isEmpty()) {
        n.ConstrucaoCivil.CodigoObra = Texto(QStringLiteral("CodigoObra"));
        n.ConstrucaoCivil.Art = Texto(QStringLiteral("Art"));
    }
    return true;
}

// Starts from the NFS-e block the caller has left in Grupo and at level NivelNfse. The groups are
// independent and optional, but their order matters: values are completed after they are read, and
// the provider comes before the taker, who may borrow its state.
bool TNFSeR::LerNfseABRASFv1()
{
    // Two rows apply here: the reader's row for how the provider returns its notes, and the
    // writer's row, used only to know whether the layout has ItensServico.
    const TLinhaLeitorNFSe &l = LinhaLeitorNFSe(Provedor);
    const nfsenfsew_abrasfv1::TLinhaABRASFv1 &escrita = nfsenfsew_abrasfv1::LinhaDoProvedor(Provedor);
    TNFSe &n = NFSe;
    // All levels below are relative to this one. With NivelNfse 1, Servico is cut at 2, Valores at
    // 3 and the taker's CpfCnpj at 4; with 0 each is one lower.
    const int nivel = NivelNfse;
    bool ok = false;

    // NumeroRps is a direct element of the NFS-e block, so it must be read before any cut in this
    // method. In this branch series and type are not read and keep what the model has.
    if (l.numeroRpsNoBloco) {
        n.IdentificacaoRps.Numero = Texto(QStringLiteral("NumeroRps"));
    } else if (!Leitor.rExtrai(nivel + 1, QStringLiteral("IdentificacaoRps")).isEmpty()) {
        n.IdentificacaoRps.Numero = Texto(QStringLiteral("Numero"));
        n.IdentificacaoRps.Serie = Texto(QStringLiteral("Serie"));
        n.IdentificacaoRps.Tipo = StrToTipoRPS(ok, Texto(QStringLiteral("Tipo")));
    }
    // An identifier set earlier is kept; only an empty one is built from the RPS number and
    // series.
    if (n.InfID.ID.isEmpty())
        n.InfID.ID = digitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;

    // Comes before the service group on purpose of order: if that group has a Valores block,
    // LerValoresABRASFv1 assigns these same fields again and its figures are the ones that remain.
    if (l.valoresNfse) {
        if (!Leitor.rExtrai(nivel + 1, QStringLiteral("ValoresNfse")).isEmpty()) {
            TValores &v = n.Servico.Valores;
            v.BaseCalculo = Moeda(QStringLiteral("BaseCalculo"));
            v.Aliquota = Decimal(tcDe3, QStringLiteral("Aliquota"));
            v.ValorIss = Moeda(QStringLiteral("ValorIss"));
            v.ValorLiquidoNfse = Moeda(QStringLiteral("ValorLiquidoNfse"));
            if (v.ValorLiquidoNfse <= rtl::Currency())
                v.ValorLiquidoNfse = v.ValorIss;
        }
        n.Servico.CodigoTributacaoMunicipio = Texto(QStringLiteral("CodigoTributacao"));
    }

    if (!Leitor.rExtrai(nivel + 1, QStringLiteral("Servico")).isEmpty()) {
        TDadosServico &s = n.Servico;
        LerItemListaServico();
        s.CodigoCnae = Texto(QStringLiteral("CodigoCnae"));
        s.CodigoTributacaoMunicipio = Texto(QStringLiteral("CodigoTributacaoMunicipio"));
        s.Discriminacao = Texto(QStringLiteral("Discriminacao"));
        s.Descricao.clear();
        // The provider's row picks one tag, with no fallback to the other, and the code is stored
        // as read, without the repair the RPS reader applies.
        s.CodigoMunicipio = Texto(l.municipioPrestacaoServico ? QStringLiteral("MunicipioPrestacaoServico")
                                                              : QStringLiteral("CodigoMunicipio"));

        TValores &v = s.Valores;
        if (!Leitor.rExtrai(nivel + 2, QStringLiteral("Valores")).isEmpty()) {
            LerValoresABRASFv1(l.aliquotaCentesimos, false);
            // A rate of zero, absent or written, is looked up under the second tag. That one is
            // taken as it stands, without the factor of 100 that aliquotaCentesimos may have
            // applied to the first.
            if (v.Aliquota == 0)
                v.Aliquota = Decimal(tcDe3, QStringLiteral("AliquotaServicos"));
        }
        // Must follow the reading of the values, as it derives the net value and the base from
        // them when they are absent. It also runs when there is no Valores block.
        CompletarValoresABRASF();

        if (escrita.itensServico) {
            for (int k = 1;
                 !Leitor.rExtrai(nivel + 2, QStringLiteral("ItensServico"), QStringLiteral("ItensServico"), k).isEmpty();
                 ++k) {
                TItemServicoCollectionItem &item = *s.ItemServico.New();
                item.Descricao = Texto(QStringLiteral("Descricao"));
                // The quantity goes through an integer here, unlike in the RPS reader, and the
                // total is always the product: 4 at 12.50 gives 50.00. A ValorTotal in the item is
                // not consulted.
                item.Quantidade = rtl::Currency(double(Leitor.rCampo(tcInt, QStringLiteral("Quantidade")).toInt()));
                item.ValorUnitario = Moeda(QStringLiteral("ValorUnitario"));
                item.ValorTotal = item.Quantidade * item.ValorUnitario;
            }
        }
    }

    if (!Leitor.rExtrai(nivel + 1, QStringLiteral("PrestadorServico")).isEmpty()) {
        TDadosPrestador &p = n.PrestadorServico;
        p.RazaoSocial = Texto(QStringLiteral("RazaoSocial"));
        p.NomeFantasia = Texto(QStringLiteral("NomeFantasia"));
        LerEnderecoABRASF(p.Endereco, true);
        if (!Leitor.rExtrai(nivel + 2, QStringLiteral("IdentificacaoPrestador")).isEmpty()) {
            p.IdentificacaoPrestador.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipal"));
            p.IdentificacaoPrestador.Cnpj = digitos(Texto(QStringLiteral("Cnpj")));
            // The CNPJ is first sought anywhere in the identification block. Only when that yields
            // no digits is CpfCnpj cut, and there the CPF has precedence.
            if (p.IdentificacaoPrestador.Cnpj.isEmpty() &&
                !Leitor.rExtrai(nivel + 3, QStringLiteral("CpfCnpj")).isEmpty()) {
                p.IdentificacaoPrestador.Cnpj = digitos(Texto(QStringLiteral("Cpf")));
                if (p.IdentificacaoPrestador.Cnpj.isEmpty())
                    p.IdentificacaoPrestador.Cnpj = digitos(Texto(QStringLiteral("Cnpj")));
            }
        }
        if (!Leitor.rExtrai(nivel + 2, QStringLiteral("Contato")).isEmpty()) {
            p.Contato.Telefone = Texto(QStringLiteral("Telefone"));
            p.Contato.Email = Texto(QStringLiteral("Email"));
        }
    }

    if (!Leitor.rExtrai(nivel + 1, QStringLiteral("Tomador")).isEmpty() ||
        !Leitor.rExtrai(nivel + 1, QStringLiteral("TomadorServico")).isEmpty()) {
        TDadosTomador &t = n.Tomador;
        t.RazaoSocial = Texto(QStringLiteral("RazaoSocial"));
        t.IdentificacaoTomador.InscricaoEstadual = Texto(QStringLiteral("InscricaoEstadual"));
        LerEnderecoABRASF(t.Endereco, true);
        // Relies on the provider group having been read above; moving the taker before it would
        // lose the state.
        if (t.Endereco.UF.isEmpty())
            t.Endereco.UF = n.PrestadorServico.Endereco.UF;
        if (!Leitor.rExtrai(nivel + 2, QStringLiteral("IdentificacaoTomador")).isEmpty()) {
            t.IdentificacaoTomador.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipal"));
            if (!Leitor.rExtrai(nivel + 3, QStringLiteral("CpfCnpj")).isEmpty()) {
                const QString cpf = Texto(QStringLiteral("Cpf"));
                const QString cnpj = Texto(QStringLiteral("Cnpj"));
                // Takes the CPF, then the CNPJ, then the text of CpfCnpj itself for a document
                // that puts the number there without an inner element. Only the digits are stored.
                t.IdentificacaoTomador.CpfCnpj =
                    digitos(!cpf.isEmpty() ? cpf : !cnpj.isEmpty() ? cnpj : Texto(QStringLiteral("CpfCnpj")));
            }
        }
        if (!Leitor.rExtrai(nivel + 2, QStringLiteral("Contato")).isEmpty()) {
            t.Contato.Telefone = Texto(QStringLiteral("Telefone"));
            t.Contato.Email = Texto(QStringLiteral("Email"));
        }
    }

    if (!Leitor.rExtrai(nivel + 1, QStringLiteral("IntermediarioServico")).isEmpty()) {
        TIdentificacaoIntermediarioServico &i = n.IntermediarioServico;
        i.RazaoSocial = Texto(QStringLiteral("RazaoSocial"));
        i.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipal"));
        if (!Leitor.rExtrai(nivel + 2, QStringLiteral("CpfCnpj")).isEmpty()) {
            const QString cpf = Texto(QStringLiteral("Cpf"));
            i.CpfCnpj = digitos(!cpf.isEmpty() ? cpf : Texto(QStringLiteral("Cnpj")));
        }
    }

    if (!Leitor.rExtrai(nivel + 1, QStringLiteral("OrgaoGerador")).isEmpty()) {
        n.OrgaoGerador.CodigoMunicipio = Texto(QStringLiteral("CodigoMunicipio"));
        n.OrgaoGerador.Uf = Texto(QStringLiteral("Uf"));
    }

    // Both spellings of the group are accepted, as in the RPS reader.
    if (!Leitor.rExtrai(nivel + 1, QStringLiteral("ConstrucaoCivil")).isEmpty() ||
        !Leitor.rExtrai(nivel + 1, QStringLiteral("ContrucaoCivil")).isEmpty()) {
        n.ConstrucaoCivil.CodigoObra = Texto(QStringLiteral("CodigoObra"));
        n.ConstrucaoCivil.Art = Texto(QStringLiteral("Art"));
    }

    if (l.condicaoPagamento && !Leitor.rExtrai(nivel + 1, QStringLiteral("CondicaoPagamento")).isEmpty()) {
        TCondicaoPagamento &c = n.CondicaoPagamento;
        c.Condicao = StrToCondicaoPagamento(ok, Texto(QStringLiteral("Condicao")));
        // The stated number of instalments is stored as read and not compared with the Parcelas
        // blocks found below. It is read first because cutting those blocks moves Grupo.
        c.QtdParcela = Leitor.rCampo(tcInt, QStringLiteral("QtdParcela")).toInt();
        // Emptied so that reading into a model already filled does not add the instalments to the
        // old ones; a document without CondicaoPagamento leaves the old list in place.
        c.Parcelas.Clear();
        for (int k = 1; !Leitor.rExtrai(nivel + 2, QStringLiteral("Parcelas"), QString(), k).isEmpty(); ++k) {
            TParcelasCollectionItem &p = *c.Parcelas.New();
            p.Parcela = Leitor.rCampo(tcInt, QStringLiteral("Parcela")).toInt();
            // A due date in a form the provider's reader cannot take throws and ends the whole
            // read, with the instalments added so far left in the model.
            p.DataVencimento = LerDataHora(QStringLiteral("DataVencimento"));
            p.Valor = Moeda(QStringLiteral("Valor"));
        }
    }
    return true;
}
