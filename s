1.0 tap RewardButton
