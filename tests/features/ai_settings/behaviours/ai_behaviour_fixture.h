#pragma once

#include "../ai_service_fixture.h"

#include "fake_service/ai_behaviour_routes.h"

#include <memory>

namespace tavrin::test {

/// The AI client's fixture with the behaviour routes over their samples.
class AiBehaviourFixture : public AiServiceFixture {
protected:
    void SetUp() override
    {
        AiServiceFixture::SetUp();
        m_behaviours->seedSamples();
        installAiBehaviourRoutes(m_service, m_behaviours);
    }

    std::shared_ptr<FakeAiBehaviourStore> m_behaviours = std::make_shared<FakeAiBehaviourStore>();
};

} // namespace tavrin::test
