// Filter texts of datasets: comparisons of fields with literals joined by AND, OR and NOT.
//   IMPRESSO = 0 AND (NOME LIKE 'Pic%' OR VALOR >= 10.5) AND OBS IS NOT NULL
// Field names may be written as NAME, [NAME] or "NAME"; texts in single quotes; numbers with '.'.
#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class FilterExpression {
public:
    // Throws EDatabaseError on a text it cannot read.
    explicit FilterExpression(const QString &text);
    ~FilterExpression();
    // valueOf gives a field's value by name (throwing for unknown names).
    bool Matches(const std::function<QVariant(const QString &field)> &valueOf,
                 bool caseInsensitive) const;

    struct Node;

private:
    std::unique_ptr<Node> root_;
};
