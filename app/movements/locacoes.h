#pragma once
// What a rental renewal computes apart from the database: the price of the
// renewed item from its price table and the chain of earlier contract
// numbers that a renewed contract's observation carries.
#include "platform/rtl/currency.h"

#include <QString>

// Base + Acrescimo % - Desconto % of the base, then times Multi when Multi
// is above 0 (a table that multiplies by 0 leaves the adjusted price).
rtl::Currency PrecoRenovacao(rtl::Currency Base, double Acrescimo, double Desconto, double Multi);

// The earlier contract numbers of a renewed contract's observation, ready to
// take the next number: "000123, " for "Renovação da locação nº 000123"; an
// empty text when the observation names none.
QString CadeiaRenovacao(const QString &Observacao);

// The observation of the contract renewed from the rental Numero.
QString ObservacaoRenovacao(const QString &ObservacaoAnterior, int Numero);
