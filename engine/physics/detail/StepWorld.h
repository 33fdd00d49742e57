// StepWorld: Bullet's dynamics world with its per-step loops kept to the
// objects that can move. Used by the physics world's private state only; it
// may use Bullet and nothing of the engine.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <vector>

namespace hearth::detail::bullet {

// Bullet's world with its per-step object loops kept to what moves. Most of
// a scene is static (walls, furniture, zones that never move), and Bullet
// walks every object each step to save kinematic states, refresh bounds and
// build simulation islands. Here only the objects that can move are walked:
// statics sleep, have their bounds refreshed where they are moved (SetPose),
// never join an island and meet the solver as fixed bodies either way. Every
// body is kept awake, so islands would only group the solver's work: one
// group of every dynamic body and every contact that needs a response gives
// the same answers, minus the sorting.
class StepWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // Bullet adds and removes bodies through both calls (one inside the other).
  void addCollisionObject(btCollisionObject* object, int group, int mask) override {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    Added(object);
  }
  void addRigidBody(btRigidBody* body, int group, int mask) override {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    Added(body);
  }
  void removeCollisionObject(btCollisionObject* object) override {
    btDiscreteDynamicsWorld::removeCollisionObject(object);
    Removed(object);
  }
  void removeRigidBody(btRigidBody* body) override {
    btDiscreteDynamicsWorld::removeRigidBody(body);
    Removed(body);
  }

  // As Bullet's, over the objects that can move: a static one is never active.
  void updateAabbs() override {
    SortMoving();
    for (btCollisionObject* object : moving_)
      if (m_forceUpdateAllAabbs || object->isActive()) updateSingleAabb(object);
  }

 protected:
  // A kinematic body's velocities are worked out from its move since the
  // last step. A cart that only slides (no turn before or after) has an
  // unturned basis both times, for which Bullet's turn works out to exactly
  // no spin (the rotation between them is exactly none, its angle 0): only
  // the slide is worked out here, as Bullet does; any other body gets
  // Bullet's own.
  void saveKinematicState(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
      const btTransform& from = body->getInterpolationWorldTransform();
      const btTransform& to = body->getWorldTransform();
      if (timeStep == btScalar(0) || body->getMotionState() || !Unturned(from.getBasis()) ||
          !Unturned(to.getBasis())) {
        body->saveKinematicState(timeStep);
        continue;
      }
      const btVector3 slide = (to.getOrigin() - from.getOrigin()) / timeStep;
      const btVector3 none(0, 0, 0);
      body->setLinearVelocity(slide);
      body->setAngularVelocity(none);
      body->setInterpolationLinearVelocity(slide);
      body->setInterpolationAngularVelocity(none);
      body->setInterpolationWorldTransform(to);
    }
  }
  void calculateSimulationIslands() override {}
  // Bullet predicts each body's next place before the contacts are found;
  // that place only stretches the body's bounds toward where it is going
  // (no swept tests are asked for). A ball's bounds do not turn with it, so
  // for a ball only the move along its velocity is worked out, as Bullet
  // works it. The bodies' own damping is none (drag is applied in Step; nor
  // is Bullet's additional damping asked for), for which Bullet's damping
  // multiplies by exactly one: it is left out.
  void predictUnconstraintMotion(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->isStaticOrKinematicObject()) continue;
      if (body->getLinearDamping() != 0 || body->getAngularDamping() != 0)
        body->applyDamping(timeStep);
      if (body->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE &&
          body->getCcdSquareMotionThreshold() == 0) {
        const btTransform& now = body->getWorldTransform();
        btTransform& next = body->getInterpolationWorldTransform();
        next.setBasis(now.getBasis());
        next.setOrigin(now.getOrigin() + body->getLinearVelocity() * timeStep);
      } else {
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
      }
    }
  }
  // Bullet works out every body's next place here only to tell whether it
  // moves far enough for a swept (continuous) test; no body here asks for one
  // (none has a motion threshold), so only the hit fraction it resets is kept.
  void createPredictiveContacts(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
      if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0) {
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        return;
      }
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
      m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
  }
  // Every body is kept awake (DISABLE_DEACTIVATION), for which Bullet's pass
  // changes nothing; a body in another state gets Bullet's own pass.
  void updateActivationState(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
      if (m_nonStaticRigidBodies[i]->getActivationState() != DISABLE_DEACTIVATION) {
        btDiscreteDynamicsWorld::updateActivationState(timeStep);
        return;
      }
  }
  void solveConstraints(btContactSolverInfo& info) override {
    bodies_.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (!body->isStaticOrKinematicObject()) bodies_.push_back(body);
    }
    manifolds_.clear();
    btDispatcher* dispatcher = getDispatcher();
    for (int i = 0, n = dispatcher->getNumManifolds(); i < n; ++i) {
      btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
      const btCollisionObject* a = m->getBody0();
      const btCollisionObject* b = m->getBody1();
      if ((a->getActivationState() != ISLAND_SLEEPING ||
           b->getActivationState() != ISLAND_SLEEPING) &&
          dispatcher->needsResponse(a, b))
        manifolds_.push_back(m);
    }
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), dispatcher->getNumManifolds());
    if (!bodies_.empty() || !manifolds_.empty() || m_constraints.size() > 0)
      m_constraintSolver->solveGroup(bodies_.data(), static_cast<int>(bodies_.size()),
                                     manifolds_.data(), static_cast<int>(manifolds_.size()),
                                     m_constraints.size() ? &m_constraints[0] : nullptr,
                                     m_constraints.size(), info, getDebugDrawer(), dispatcher);
    m_constraintSolver->allSolved(info, getDebugDrawer());
  }

 private:
  static bool Unturned(const btMatrix3x3& m) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        if (m[r][c] != (r == c ? btScalar(1) : btScalar(0))) return false;
    return true;
  }
  // In Bullet's own object order, so bounds are refreshed (and new pairs
  // found) in the order its own loop would take.
  void Added(btCollisionObject* object) {
    if (object->isStaticObject() && !btRigidBody::upcast(object)) return;
    if (std::find(moving_.begin(), moving_.end(), object) == moving_.end())
      moving_.push_back(object);
    movingSorted_ = false;
  }
  void Removed(btCollisionObject* object) {
    std::erase(moving_, object);
    // Bullet fills the gap with its last object: the order of the rest may change.
    movingSorted_ = false;
  }
  void SortMoving() {
    if (movingSorted_) return;
    std::sort(moving_.begin(), moving_.end(), [](btCollisionObject* a, btCollisionObject* b) {
      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    movingSorted_ = true;
  }

  std::vector<btCollisionObject*> moving_;
  bool movingSorted_ = true;
  std::vector<btCollisionObject*> bodies_;        // scratch of solveConstraints
  std::vector<btPersistentManifold*> manifolds_;  // scratch of solveConstraints
};

}  // namespace hearth::detail::bullet
