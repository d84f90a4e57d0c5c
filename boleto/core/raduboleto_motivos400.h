#pragma once
// What the CNAB 400 layouts of Bic, Banco do Nordeste and HSBC share: the
// reason texts of a return occurrence (the rejection, write-off, fee, payment
// and payer reasons of the bank-237 CNAB 400 model), the remittance command
// codes both ways and the species codes of their remittance details, and the
// layouts' base that answers the reasons and commands by them.
#include "raduboleto_bancoclass.h"
#include "raduboleto_codigos.h"
#include "raduboleto_tipos.h"

#include <QString>
#include <span>

namespace cnab400 {

// The text of reason `codigo` under occurrence `tipo`, exactly as the bank
// gives it; a code the type's group does not list (and any code under a type
// without a group) gives the code in two characters (116 gives "11")
// followed by " - Outros Motivos".
QString MotivoRejeicao(TRADuTipoOcorrencia tipo, int codigo);
// The groups of the table, for the tests that count and walk them.
std::span<const TGrupoMotivosCNAB> GruposMotivos();

// A remittance command code read as an occurrence type (2 write-off, 4 and 5
// rebate, 6 due date, 8 control number, 9 protest, 18 and 19 protest
// cancellations, 31 other data); any other code registers.
TRADuTipoOcorrencia ComandoParaTipoRemessa(int codigo);
// The command code a remittance detail writes for the title's occurrence
// type: "01" (register) for any type without a code of its own.
QString TipoRemessaParaComando(TRADuTipoOcorrencia tipo);
// The species code of the detail: DM 01, NP 02, NS 03, CS 04, ND 11, DS 12,
// compared without surrounding blanks; any other species as stored.
QString CodigoEspecie(const QString &especie);

} // namespace cnab400

// The base of the layouts on the bank-237 CNAB 400 model: a return reason is
// the model's text (cnab400::MotivoRejeicao) and a remittance command reads
// back by the model's list (cnab400::ComandoParaTipoRemessa).
class TRADuBancoModelo400 : public TRADuBancoClass
{
  public:
    using TRADuBancoClass::TRADuBancoClass;

    QString CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia, int CodMotivo) const override;
    TRADuTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) const override;
};
