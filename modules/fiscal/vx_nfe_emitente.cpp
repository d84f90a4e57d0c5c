/*
 * Copies the REGISTRO row into the two process-wide company records, opening the dataset when it
 * is closed, and then lets radu_preencheremitente carry them into the component's first document.
 * The records outlive the call, so without a component it just refreshes them for later use.
 */
#include "vx_nfe_emitente.h"

#include "chavesconfig.h"
#include "dm.h"
#include "vx_cripto.h"
#include "vx_radu.h"
#include "vx_trataerros.h"

void CarregaEmitente(TRADuDFe *componente)
{
    TraceExec(QStringLiteral("CarregaEmitente"), QStringLiteral("VXNFE_EMITENTE1"));
    vxdb::DataSet &reg = DM->REG;
    if (!reg.Active())
        reg.Open();
    auto texto = [&reg](const char *coluna) { return reg.FieldByName(QString::fromLatin1(coluna)).AsString(); };

    TVXFiscalEmpresaDados &d = FiscalEmpresaDados();
    d.RazaoSocial = texto("REG_RAZAO");
    d.NomeFantasia = texto("REG_NOME");
    // REG_CPF supplies the CNPJ and, below, REG_RG the state registration.
    d.SetCNPJ(texto("REG_CPF"));
    d.IE = texto("REG_RG");
    d.IEST = texto("REG_IEST");
    d.SetIM(texto("REG_IM"));
    d.SetCNAE(texto("REG_CNAE"));
    d.SetRegime(texto("REG_REGIME"));
    d.RateioISSQN = reg.FieldByName(QStringLiteral("REG_RATEIODESC")).AsInteger() != 0 ? irNao : irSim;
    d.SetRegimeISS(texto("REG_REGIMEISS"));
    const QString senha = texto("REG_NFSE_SENHA");
    // The column holds the password encrypted. An empty one bypasses Decripta and clears what an
    // earlier call left in the record.
    d.NFSeSenha = senha.isEmpty() ? QString() : Decripta(senha, ChaveConfig(TChaveConfig::Nfse));
    d.NFSeFraseSecreta = texto("REG_NFSE_FRASE");

    TVXFiscalEmpresaEndereco &e = FiscalEmpresaEndereco();
    e.Logradouro = texto("REG_ENDERECO");
    e.Numero = texto("REG_NUMERO");
    e.Complemento = texto("REG_COMPLEMENTO");
    e.Bairro = texto("REG_BAIRRO");
    e.Cidade = texto("REG_CIDADE");
    e.UF = texto("REG_UF");
    e.SetCEP(texto("REG_CEP"));
    e.SetFone(texto("REG_TELEFONES"));
    e.Email = texto("REG_EMAIL");

    if (componente)
        radu_preencheremitente(*componente);
}
