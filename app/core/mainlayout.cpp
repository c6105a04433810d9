/*
 * Loads and saves the main window's layout under the MAIN window key of the settings store. That
 * covers window state and normal geometry, the workspace panel, the task and status bars, and each
 * named tool bar's bounds and its floating and visible flags, plus the toolkit's docking state.
 * Reads clamp out-of-range values to defaults. Writes skip values that were never known, so a
 * later read still sees them as absent. Tool bar bounds are kept as 16 raw bytes and are read back
 * only when stored as a byte array.
 */
#include "app/core/mainlayout.h"
#include "app/core/registry.h"

#include <QtEndian>
#include <algorithm>

const QStringList &ToolBarNames()
{
    static const QStringList names = {"pnlDB", "pnlEdit", "pnlNewObj", "pnlTool", "pnlAdmin"};
    return names;
}

QByteArray RectToBytes(const QRect &r)
{
    QByteArray bytes(16, '\0');
    // Right and bottom are stored exclusive. QRect(0,0,100,50) has right() 99 and bottom() 49 and
    // is written as 0, 0, 100, 50; BytesToRect subtracts 1 again.
    const qint32 values[4] = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<qint32>(values[i], bytes.data() + 4 * i);
    return bytes;
}

bool BytesToRect(const QByteArray &bytes, QRect &rect)
{
    // Any other size, including the empty array returned for an absent value, means no stored
    // rect.
    if (bytes.size() != 16)
        return false;
    qint32 v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = qFromLittleEndian<qint32>(bytes.constData() + 4 * i);
    rect = QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
    return true;
}

int ClampWorkSpaceSize(int size, TzoDock align, int clientWidth, int clientHeight)
{
    const int extent = (align == TzoDock::Left || align == TzoDock::Right) ? clientWidth : clientHeight;
    // Example: size 500, align Left, client width 800 gives min(500, 400) = 400. A size of 0 or
    // below becomes 1.
    return std::max(1, std::min(size, extent / 2));
}

namespace {
QString LayoutKey() { return WindowKey(QStringLiteral("MAIN")); }

QByteArray ReadBytes(TzoRegistry &reg, const QString &name)
{
    const QVariant v = reg.ReadRaw(name);
    // A value stored as any other type is ignored and gives an empty array.
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

void WriteBytes(TzoRegistry &reg, const QString &name, const QByteArray &bytes)
{
    // The byte array is set directly on the settings object at the open key's path joined with the
    // name.
    reg.Settings().setValue(NormalizeKeyPath(reg.CurrentPath() + '/' + name), bytes);
}
} // namespace

TzoMainLayout ReadMainLayout(TzoRegistry &reg)
{
    TzoMainLayout l;
    reg.OpenKey(LayoutKey());
    // Any state other than 2 (maximized) is read as normal.
    l.windowState = reg.ReadIntDef("WindowState", 0) == 2 ? 2 : 0;
    // Geometry counts only when both Width and Height exist; Left and Top default to 0.
    if (reg.ValueExists("Width") && reg.ValueExists("Height")) {
        l.hasGeometry = true;
        l.geometry = QRect(reg.ReadIntDef("Left", 0), reg.ReadIntDef("Top", 0), reg.ReadIntDef("Width", 1024),
                           reg.ReadIntDef("Height", 720));
    }
    l.workSpace = reg.ReadBoolDef("WorkSpace", true);
    l.workSpaceStyle = reg.ReadIntDef("WorkSpaceStyle", 0) == 3 ? 3 : 0;
    const int align = reg.ReadIntDef("WorkSpaceAlign", 2);
    l.workSpaceAlign = (align >= 1 && align <= 4) ? TzoDock(align) : TzoDock::Bottom;
    // A missing size gives 0, meaning not stored; a stored size below 1 is raised to 1.
    l.workSpaceSize = reg.ValueExists("WorkSpaceSize") ? std::max(1, reg.ReadIntDef("WorkSpaceSize", 1)) : 0;
    l.taskBar = reg.ReadBoolDef("TaskBar", true);
    l.statusBar = reg.ReadBoolDef("StatusBar", true);
    for (const QString &name : ToolBarNames()) {
        TzoToolBarLayout t;
        t.name = name;
        t.hasRect = BytesToRect(ReadBytes(reg, name + "Rect"), t.rect);
        t.floating = reg.ReadBoolDef(name + "Float", false);
        t.visible = reg.ReadBoolDef(name + "Visible", true);
        l.toolBars.append(t);
    }
    l.toolBarState = ReadBytes(reg, "ToolBarState");
    reg.CloseKey();
    return l;
}

void WriteMainLayout(TzoRegistry &reg, const TzoMainLayout &l)
{
    reg.OpenKey(LayoutKey());
    reg.WriteInteger("WindowState", l.windowState);
    // Geometry is written only for a normal window, so a maximized window leaves its last normal
    // bounds in the store.
    if (l.windowState == 0 && l.hasGeometry) {
        reg.WriteInteger("Left", l.geometry.left());
        reg.WriteInteger("Top", l.geometry.top());
        reg.WriteInteger("Width", l.geometry.width());
        reg.WriteInteger("Height", l.geometry.height());
    }
    reg.WriteBool("WorkSpace", l.workSpace);
    reg.WriteInteger("WorkSpaceStyle", l.workSpaceStyle);
    reg.WriteInteger("WorkSpaceAlign", int(l.workSpaceAlign));
    if (l.workSpaceSize > 0)
        reg.WriteInteger("WorkSpaceSize", l.workSpaceSize);
    reg.WriteBool("TaskBar", l.taskBar);
    reg.WriteBool("StatusBar", l.statusBar);
    for (const auto &t : l.toolBars) {
        if (t.hasRect)
            WriteBytes(reg, t.name + "Rect", RectToBytes(t.rect));
        reg.WriteBool(t.name + "Float", t.floating);
        reg.WriteBool(t.name + "Visible", t.visible);
    }
    if (!l.toolBarState.isEmpty())
        WriteBytes(reg, "ToolBarState", l.toolBarState);
    reg.CloseKey();
    reg.Flush();
}
