#pragma once

#include "ObjectFilter.h"
#include "ObjectRecord.h"

// Which records of type R a read or a delete takes, and in which order.
// Fields are named by member pointer, so a misspelt field does not compile:
//
//   ObjectQuery<PeloraFormTemplate>()
//       .hasPrefix(&PeloraFormTemplate::primaryId, u"PeloraTemplate"_s)
//       .equals(&PeloraFormTemplate::templateName, name)
//       .newestFirst();
template <ObjectRecord R> class ObjectQuery {
public:
    // Records whose field equals the value; an absent value matches absent fields only.
    ObjectQuery &equals(std::optional<QString> R::*member, const std::optional<QString> &value)
    {
        m_filter.addCondition({ObjectFilter::Condition::Kind::Equals, objectFieldName<R>(member), value});
        return *this;
    }
    // Records whose field is present and begins with the prefix (case-sensitive, no wildcards).
    ObjectQuery &hasPrefix(std::optional<QString> R::*member, const QString &prefix)
    {
        m_filter.addCondition({ObjectFilter::Condition::Kind::HasPrefix, objectFieldName<R>(member), prefix});
        return *this;
    }
    ObjectQuery &newestFirst()
    {
        m_filter.setOrder(ObjectFilter::Order::NewestFirst);
        return *this;
    }
    ObjectQuery &insertionOrder()
    {
        m_filter.setOrder(ObjectFilter::Order::Insertion);
        return *this;
    }
    // By the number the text field holds, smallest first; records without
    // one come first, and ties keep insertion order.
    ObjectQuery &byNumberIn(std::optional<QString> R::*member)
    {
        m_filter.setOrder(ObjectFilter::Order::ByNumber, objectFieldName<R>(member));
        return *this;
    }

    const ObjectFilter &filter() const { return m_filter; }

private:
    ObjectFilter m_filter;
};
