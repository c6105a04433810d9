#pragma once
#include <QByteArray>
#include <QRect>
#include <QString>
#include <QVector>

class TzoRegistry;

// The main window's layout as kept under GUI\MAIN.
enum class TzoDock { Top = 1, Bottom = 2, Left = 3, Right = 4 };

struct TzoToolBarLayout {
    QString name;        // pnlDB, pnlEdit, pnlTool, pnlAdmin, pnlNewObj
    bool hasRect = false; // a stored rect was read
    QRect rect;          // bounds (the floating window's when floating)
    bool floating = false;
    bool visible = true;
};

struct TzoMainLayout {
    int windowState = 0; // 0 normal, 2 maximized
    bool hasGeometry = false;
    QRect geometry;      // normal-state position and size
    bool workSpace = true;
    int workSpaceStyle = 0; // 0 icons, 3 report
    TzoDock workSpaceAlign = TzoDock::Bottom;
    int workSpaceSize = 0;  // 0 = not stored
    bool taskBar = true, statusBar = true;
    QVector<TzoToolBarLayout> toolBars;
    QByteArray toolBarState; // the tool bar docking as the window toolkit keeps it
};

const QStringList &ToolBarNames();

TzoMainLayout ReadMainLayout(TzoRegistry &reg);
void WriteMainLayout(TzoRegistry &reg, const TzoMainLayout &layout);

// The workspace size as read: at least 1 and at most half the client height
// (top/bottom) or width (left/right).
int ClampWorkSpaceSize(int size, TzoDock align, int clientWidth, int clientHeight);

// Tool bar bounds as 16 raw bytes: left, top, right, bottom, 32-bit little-endian.
QByteArray RectToBytes(const QRect &rect);
bool BytesToRect(const QByteArray &bytes, QRect &rect);
