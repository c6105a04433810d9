#pragma once
#include "sql/resultmodel.h"

#include <QBrush>

// The result rows as the data frame shows them: NULL cells in blue when the
// model shows NULL as text.
class ResultViewModel : public TzoResultModel
{
    Q_OBJECT
public:
    using TzoResultModel::TzoResultModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::ForegroundRole)
            return ShowNull && index.isValid() && TzoResultModel::data(index, NullRole).toBool() ? QBrush(Qt::blue)
                                                                                                   : QVariant();
        return TzoResultModel::data(index, role);
    }
};
