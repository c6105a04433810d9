#include "db/dmdb2.h"

#include "db/sharedfuncs.h"

TdmDB2::TdmDB2(std::unique_ptr<DbConnection> driver) : Connection(std::move(driver)), qryGeneral(&Connection) {}

int TdmDB2::GetServerVersion()
{
    const auto ask = [this](const QString &sql) {
        int version = UnknownServerVersion;
        try {
            qryGeneral.Close();
            qryGeneral.ParamCheck = false;
            qryGeneral.SetSQL(sql);
            qryGeneral.Open();
            if (!qryGeneral.Eof())
                version = ParseServerVersion(qryGeneral.AsString(0));
        } catch (...) {
            version = UnknownServerVersion;
        }
        qryGeneral.Close();
        return version;
    };
    // Qualified: an unqualified name follows the user's function path.
    const int version = ask(QStringLiteral("SELECT T.SERVICE_LEVEL FROM TABLE(SYSPROC.ENV_GET_INST_INFO()) T"));
    if (version != UnknownServerVersion)
        return version;
    // The administrative view over the same function, where TABLE() is not taken.
    return ask(QStringLiteral("SELECT SERVICE_LEVEL FROM SYSIBMADM.ENV_INST_INFO"));
}
