#pragma once
#include <QString>

// Object kind codes: one per catalog object kind, equal to the index of the
// kind's icon in the main window's image list.
namespace ObjectKind {
constexpr int Database = 1;
constexpr int User = 3;
constexpr int Schema = 4;
constexpr int Table = 45;
constexpr int Index = 46;
constexpr int View = 47;
constexpr int Procedure = 51;
constexpr int Function = 52;
constexpr int Package = 53;
constexpr int Type = 55;
constexpr int Trigger = 57;
constexpr int Sequence = 58;
constexpr int Alias = 60;
constexpr int MQT = 61;
constexpr int Constraint = 66;
constexpr int Profile = 67;
constexpr int Role = 68;
constexpr int TableSpace = 69;
constexpr int Directory = 72;
constexpr int TablePartition = 73;
constexpr int IndexPartition = 74;
constexpr int UserSchema = 117;
constexpr int MaterializedQueryTable = 119;
constexpr int DataType = 120;
constexpr int Unknown = 255;
} // namespace ObjectKind

// Kind name -> code (trimmed, case-insensitive; 255 when unknown).
int KindOfName(const QString &name);
// Code -> kind name ("" when the code has no name).
QString NameOfKind(int kind);

// The one routine a GRANT, REVOKE or DROP names: "SPECIFIC FUNCTION " or
// "SPECIFIC PROCEDURE " + the specific name as given (qualified or not). A
// routine name may be overloaded, and DB2 refuses it then (SQL0476N); the
// specific name is unique in its schema.
QString SpecificRoutine(int kind, const QString &specificName);
