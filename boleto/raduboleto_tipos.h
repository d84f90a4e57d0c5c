#pragma once
// Enumerations and the exception of the boleto component.
#include "platform/rtl/exceptions.h"

#include <cstdint>

// Failures of the component and its bank layouts, with the message the user reads.
class ERADuBoletoException : public rtl::Exception
{
  public:
    using rtl::Exception::Exception;
};

enum TRADuTipoCobranca : uint8_t {
    cobNenhum,
    cobBancoDoBrasil,
    cobSantander,
    cobCaixaEconomica,
    cobCaixaSicob,
    cobBradesco,
    cobItau,
    cobBancoMercantil,
    cobSicred,
    cobBancoob,
    cobBanrisul,
    cobBanestes,
    cobHSBC,
    cobBancoDoNordeste,
    cobBRB,
    cobBicBanco,
    cobBradescoSICOOB,
    cobBancoSafra,
    cobSafraBradesco,
    cobBancoCECRED,
    cobBancoDaAmazonia,
    cobBancoDoBrasilSICOOB,
    cobUniprime,
    cobUnicredRS,
    cobBanese,
    cobCrediSIS,
    cobUnicredES,
    cobBancoCresolSCRS,
    cobCitiBank,
    cobBancoABCBrasil,
    cobDaycoval,
    cobUniprimeNortePR,
    cobBancoPine,
    cobBancoPineBradesco,
    cobUnicredSC,
    cobBancoAlfa,
    cobBancoDoBrasilAPI,
    cobBancoDoBrasilWS,
    cobBancoCresol,
    cobMoneyPlus,
    cobBancoC6,
    cobBancoRendimento,
    cobBancoInter,
    cobBancoSofisaSantander,
    cobBS2,
    cobPenseBankAPI,
    cobBTGPactual,
    cobBancoOriginal,
    cobBancoVotorantim,
    cobBancoPefisa,
    cobBancoFibra,
    cobBancoSofisaItau,
    cobBancoIndustrialBrasil,
    cobBancoAthenaBradesco,
    cobBancoQITechSCD,
    cobBancoUY3,
    cobBancoBocomBBM,
};

enum TRADuLayoutRemessa : uint8_t { c400 = 0, c240 = 1 };

enum TRADuPessoa : uint8_t { pFisica, pJuridica, pOutras, pNenhum };
// The beneficiary is a person or a company only.
using TRADuPessoaCedente = TRADuPessoa;

enum TRADuTipoCarteira : uint8_t { tctSimples, tctRegistrada, tctEletronica };

enum TRADuResponEmissao : uint8_t {
    tbCliEmite,
    tbBancoEmite,
    tbBancoReemite,
    tbBancoNaoReemite,
    tbBancoPreEmite,
};

enum TRADuCaracTitulo : uint8_t {
    tcSimples,
    tcVinculada,
    tcCaucionada,
    tcDescontada,
    tcVendor,
    tcDireta,
    tcSimplesRapComReg,
    tcCaucionadaRapComReg,
    tcDiretaEspecial,
};

enum TRADuIdentDistribuicao : uint8_t { tbBancoDistribui, tbClienteDistribui };

enum TRADuPIXTipoChave : uint8_t { tchNenhuma, tchEmail, tchCPF, tchCNPJ, tchCelular, tchAleatoria };

// Accepted title: yes (0) or no (1).
enum TRADuAceiteTitulo : uint8_t { atSim = 0, atNao = 1 };

// How the days of a protest or credit-bureau instruction are counted.
enum TRADuTipoDiasIntrucao : uint8_t { diCorridos = 0, diUteis = 1 };

// Occurrence of a title; the codes and their texts belong to the bank layouts.
enum TRADuTipoOcorrencia : uint16_t { toRemessaRegistrar = 0 };
