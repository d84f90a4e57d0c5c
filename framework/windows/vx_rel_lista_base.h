#pragma once
// What the simple and the grouped list-report forms share: the designed
// report (company header, column header, detail and summary bands), the
// element routines that place columns, labels, memos, bar codes, signature
// lines and lines at run time, the hide-if-null table and the band hooks.
#include "platform/report/report.h"

#include <array>

class TFrmRelListaBase
{
  public:
    static constexpr int kNullFields = 50;

    TFrmRelListaBase(const TFrmRelListaBase &) = delete;
    TFrmRelListaBase &operator=(const TFrmRelListaBase &) = delete;
    virtual ~TFrmRelListaBase();

    vxreport::Report Relatorio;
    // Designed components.
    vxreport::Band *QR1 = nullptr;
    vxreport::Image *QrFoto = nullptr;
    vxreport::Label *QrReg1 = nullptr, *QrReg2 = nullptr, *QrReg3 = nullptr, *QrReg4 = nullptr;
    vxreport::Draw *qrl1 = nullptr;
    vxreport::Label *QrTitulo = nullptr, *QrlCond = nullptr;
    vxreport::SystemInfo *QRSysData1 = nullptr, *QRSysData2 = nullptr;
    vxreport::Band *RlColumns = nullptr, *QR2 = nullptr, *QR3 = nullptr;
    vxreport::Memo *QrlObs = nullptr;

    // Run-time state.
    int ColPos = 0;     // left edge of the next column
    int TotalWidth = 0; // width given at start (column weights are shares of it)
    bool RowLines = false;
    QString RowStyleField;
    bool HalfSheet = false;
    bool SummaryWanted = false;

    void ClearNullFields();
    void AddNullField(vxreport::Control *control, const QString &fieldName, int bandNumber);
    void ShowHideNulls(int bandNumber);
    vxreport::Band *GetBand(int bandNumber);
    int CalcWidth(int weight);
    void CreateLabel(const QString &text, int left, int top, int width, int band, int alignment,
                     const QString &nullField, const QString &fontName, int fontSize, bool bold, bool italic);
    void CreateMemo(const QString &text, bool autoSize, int left, int top, int width, int band, int alignment,
                    const QString &nullField, const QString &fontName, int fontSize, bool bold, bool italic);
    void CreateBarcode(const QString &text, int left, int top, const QString &nullField, int height, int band,
                       bool showText);
    void CreateAssina(const QString &caption, int position, int top, int width, int band,
                      const QString &fontName, int fontSize, int explicitLeft);
    void CreateHorLine(int left, int top, int width, int band, bool stretch);
    void HideData(bool hide);
    bool DataIsEmpty();
    int TextHeight(const QFont &font);

  protected:
    struct NullEntry
    {
        vxreport::Control *control = nullptr;
        QString field;
        int band = 0;
    };

    TFrmRelListaBase(vxreport::RowSource *source, bool grouped);
    void trace(const QString &method, int line) const;
    // The column routine of both forms (the simple form's cells are always transparent).
    void createField(int weight, const QString &fieldName, const QString &caption, const QString &mask,
                     const QString &totalFormula, const QString &totalMask, int alignment, bool lastColumn,
                     bool transparent, bool memo);
    // Cuts or moves an element placed past its band's right edge.
    static void fitWidthToBand(vxreport::Control *c);
    static void endAtBandEdge(vxreport::Control *c);

    bool m_grouped;
    QString m_className, m_tag;
    std::array<NullEntry, kNullFields> m_nulls;
    // Grouped form only.
    vxreport::Band *m_groupHeader = nullptr, *m_groupFooter = nullptr;
    bool m_groupFooterWanted = false;
    bool m_noGrandTotals = false;
    bool m_groupPrinted = false;

  private:
    void designHeader();
    void QR1BeforePrint(bool &print);
    void QR2BeforePrint(bool &print);
    void QR3BeforePrint(bool &print);
    void styleRow();
};
